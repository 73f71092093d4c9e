/*
 * Keeps and paints one transfer row: the constructor sets the row's first state from a status
 * code, `SetFileStatus` moves it along with each report, and `ChangeButtonFunctionsStatus` picks
 * the button's role from the completion flag and whether the file is on disk. Each setter calls
 * `changed()` only when a shown value differs, so unchanged reports cost no repaint. The size line
 * of a running transfer is rebuilt lazily in `sizeText()`, which `paint` calls. `paint` draws
 * everything but the button into the slot's rectangle, and the slot places the button itself at
 * `buttonRect`.
 */
#include "transfermon/frametransfer.h"

#include "foundation/langtable.h"
#include "platform/desktop/shellopen.h"
#include "transfermon/filetext.h"
#include "transfermon/imainform.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QUrl>

#include <algorithm>
#include <limits>
#include <sys/stat.h>

namespace transfermon {

namespace {

constexpr int kBottomGap = 4; // the background leaves the row's last 4 px to the list
constexpr int kMarginX = 7;
constexpr int kMarginY = 5;
constexpr int kStrip = 20;    // file-name strip and size strip
constexpr int kBarHeight = 6; // between the two strips
constexpr int kButtonSize = 20;
constexpr int kLabelRightMargin = 5;
// Length passed to `GF_ShortenPathShown` for the name strip; `paint` still elides whatever is too
// wide for the strip.
constexpr int kShortPathLength = 32;

// How the button looks in each visible role; glyphIndex keeps the design's glyph number.
struct TRoleLook
{
    TButtonRole role;
    frame::TGlyph glyph;
    int glyphIndex;
    const char *hint; // translated when shown
};

// Only the two visible roles are listed, so `FindRoleLook(TButtonRole::Hidden)` returns null and
// the getters fall back to no glyph, index 0 and an empty hint.
constexpr TRoleLook kRoleLooks[] = {
    {TButtonRole::ShowInExplorer, frame::TGlyph::OpenFolder, 124, "Show in Explorer"},
    {TButtonRole::StopTransfer, frame::TGlyph::Stop, 87, "Stop transfer file"},
};

const TRoleLook *FindRoleLook(TButtonRole role)
{
    for (const TRoleLook &look : kRoleLooks) {
        if (look.role == role) {
            return &look;
        }
    }
    return nullptr;
}

// Built on first use and then shared by every row, both for drawing and for measuring elision.
const QFont &LabelFont()
{
    static const QFont font = [] {
        QFont f(QStringLiteral("Roboto"));
        f.setPixelSize(13);
        return f;
    }();
    return font;
}

// One stat, links followed.
bool FileExists(const QString &path)
{
    struct stat info;
    // An empty path is false without calling `stat`; any `stat` failure (missing file, no
    // permission) also counts as absent.
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &info) == 0;
}

// progress percent of size. Both come from the master as any 32- and 64-bit numbers, so the
// product is taken wide and held to the 64-bit range instead of wrapping.
std::int64_t DonePart(std::int32_t progress, std::int64_t size)
{
    // For example, progress 50 of 2048 bytes gives 102400 / 100 = 1024; progress -1 of 100 gives
    // -1. Division truncates toward zero.
    const __int128 done = static_cast<__int128>(progress) * size / 100;
    return static_cast<std::int64_t>(std::clamp<__int128>(
        done, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()));
}

// The row colour over the white list, so that the row can paint opaquely.
QColor OverWhite(const QColor &c)
{
    // Blends by alpha over white, e.g. red 200 at alpha 0.5 gives 200·0.5 + 255·0.5 + 0.5 = 228
    // after truncation; the result is opaque.
    const double a = c.alphaF();
    const auto mix = [a](int v) { return int(v * a + 255 * (1.0 - a) + 0.5); };
    return QColor(mix(c.red()), mix(c.green()), mix(c.blue()));
}

} // namespace

// Status "0" starts a running row with its bar and progress line, and any code but "0" or "4"
// starts a completed row with the status text. Code "4" keeps the defaults: bar 0, empty line, not
// complete. The button stays Hidden until `ChangeButtonFunctionsStatus` runs.
TFrameSingleTransfer::TFrameSingleTransfer(IMainForm *pf, const QString &fileId,
                                           const QString &Statuscode, const QString &StatusDescr,
                                           const QString &completeFilePath, const QString &from,
                                           std::int32_t progress, std::int64_t FileSize, bool clip,
                                           bool DragDropFile)
    : _fmain(pf)
    , _fileSize(FileSize)
    , _clip(clip)
    , _statusCode(Statuscode)
    , _dragDropFile(DragDropFile)
    , _fileId(fileId)
    , _idControl(from)
    , _completeFilePath(completeFilePath)
    , m_fileNameText(GF_ShortenPathShown(completeFilePath, kShortPathLength))
    , m_barColour(BarDesignColour())
    , m_rowColour(Qt::white)
{
    if (Statuscode == QStringView(u"0")) {
        m_barValue = std::clamp(progress, 0, 100);
        m_sizeText = progressText(progress);
        // Recording the inputs of the shown line means a first report with the same progress and
        // size leaves the text alone.
        m_textProgress = progress;
        m_textSize = FileSize;
    } else if (Statuscode != QStringView(u"4")) {
        _TransferComplete = true;
        m_barValue = 0;
        m_sizeText = StatusDescr;
    }
}

QString TFrameSingleTransfer::objectName() const
{
    return QStringLiteral("FR_FileItem_") + _fileId;
}

// With a size of 2048 and progress 50 this reads `GF_FormatFileSize(1024) + " / " +
// GF_FormatFileSize(2048) + " (50%)"`.
QString TFrameSingleTransfer::progressText(std::int32_t progress) const
{
    return GF_FormatFileSize(DonePart(progress, _fileSize)) + QStringLiteral(" / ") +
           GF_FormatFileSize(_fileSize) + QStringLiteral(" (") + QString::number(progress) +
           QStringLiteral("%)");
}

const QString &TFrameSingleTransfer::sizeText() const
{
    // Set by `SetFileStatus` when a new progress arrives; the line is built here, on the paint
    // that needs it, and only once per change.
    if (m_sizeTextDue) {
        m_sizeText = progressText(m_textProgress);
        m_sizeTextDue = false;
    }
    return m_sizeText;
}

void TFrameSingleTransfer::setSizeText(const QString &text)
{
    // An explicit text cancels any pending lazy rebuild, so the new text is not overwritten at the
    // next paint.
    m_sizeTextDue = false;
    if (m_sizeText != text) {
        m_sizeText = text;
        changed();
    }
}

void TFrameSingleTransfer::setBar(int value, const QColor &colour, bool visible)
{
    if (m_barValue != value || m_barColour != colour || m_barVisible != visible) {
        m_barValue = value;
        m_barColour = colour;
        m_barVisible = visible;
        changed();
    }
}

void TFrameSingleTransfer::SetFileStatus(const QString &StatusCode, const QString &StatusDescr,
                                         std::int32_t Progress)
{
    _statusCode = StatusCode;
    _progress = Progress;
    if (StatusCode == QStringView(u"0")) {
        _TransferComplete = false;
        setBar(std::clamp(Progress, 0, 100), BarColour(TBarColour::Green), true);
        // Skipped entirely when neither progress nor size changed, so repeated identical reports
        // touch nothing.
        if (Progress != m_textProgress || _fileSize != m_textSize) {
            // Another progress always reads differently (it ends the line), so the line is
            // made when shown; after a status text, or for another size only, it is compared.
            const bool wasProgress = m_textProgress != -1;
            const bool otherProgress = Progress != m_textProgress;
            m_textProgress = Progress;
            m_textSize = _fileSize;
            // Example: the shown line was at 40 and 41 arrives, so the line is marked due and
            // rebuilt only when painted. Coming from a status text (`m_textProgress` -1), or with
            // only the size changed, the line is built now and `setSizeText` compares it.
            if (wasProgress && otherProgress) {
                m_sizeTextDue = true;
                changed();
            } else {
                setSizeText(progressText(Progress));
            }
        }
        return;
    }
    // Forgets the progress line, so the next running report builds its text at once instead of
    // deferring.
    m_textProgress = -1;
    _TransferComplete = IsCompleteCode(StatusCode);
    setSizeText(StatusDescr);
    // A status code with no bar entry leaves the bar as it was.
    if (const TBarLook *look = FindBarLook(StatusCode)) {
        setBar(look->value, BarColour(look->colour), look->visible);
    }
}

void TFrameSingleTransfer::ChangeButtonFunctionsStatus()
{
    // Asked on every update: the file may appear after its last report, or go away.
    const bool exists = _TransferComplete && FileExists(_completeFilePath);
    applyRole(ButtonRoleFor(_TransferComplete, exists, _dragDropFile));
}

void TFrameSingleTransfer::applyRole(TButtonRole role)
{
    // Returning early keeps the hint from being translated again on every update.
    if (role == m_role) {
        return;
    }
    m_role = role;
    const TRoleLook *look = FindRoleLook(role);
    // Hidden: no hint and glyph 0, so that the next role sets glyph and hint again.
    m_buttonHint = look != nullptr ? LF_TradStr(QString::fromLatin1(look->hint)) : QString();
    changed();
}

frame::TGlyph TFrameSingleTransfer::buttonGlyph() const
{
    const TRoleLook *look = FindRoleLook(m_role);
    return look != nullptr ? look->glyph : frame::TGlyph::None;
}

int TFrameSingleTransfer::glyphIndex() const
{
    const TRoleLook *look = FindRoleLook(m_role);
    return look != nullptr ? look->glyphIndex : 0;
}

QRect TFrameSingleTransfer::buttonRect(int rowWidth)
{
    // For the design width 298 the button sits at x = 298 − 7 − 20 = 271, y = 5, 20 × 20.
    return QRect(rowWidth - kMarginX - kButtonSize, kMarginY, kButtonSize, kButtonSize);
}

void TFrameSingleTransfer::scGPCharGlyphButton_ShowExplorerClick()
{
    // Acts on the role held now, so a click after the role changed does what the button currently
    // shows.
    switch (m_role) {
    case TButtonRole::ShowInExplorer: {
        // Only the folder of a file that exists, handed to the desktop as a file URL.
        const QFileInfo file(_completeFilePath);
        // Rechecked at click time, since the file may have gone since the role was chosen.
        if (_completeFilePath.isEmpty() || !file.exists()) {
            return;
        }
        const QString folder = file.absolutePath();
        if (QFileInfo(folder).isDir()) {
            platform::ShellOpenUrl(QUrl::fromLocalFile(folder));
        }
        break;
    }
    case TButtonRole::StopTransfer:
        if (_fmain) {
            _fmain->StopDragAndDropFile(_fileId);
        }
        break;
    case TButtonRole::Hidden:
        break;
    }
}

void TFrameSingleTransfer::setRowColour(const QColor &colour)
{
    if (m_rowColour != colour) {
        m_rowColour = colour;
        changed();
    }
}

void TFrameSingleTransfer::paint(QPainter &p, const QRect &rect) const
{
    p.save();
    p.translate(rect.topLeft());
    const int width = rect.width();
    // The whole 60 px height is first painted white, then the row colour covers all but the last
    // `kBottomGap` pixels, leaving a white 4 px separator.
    p.fillRect(QRect(0, 0, width, kHeight), Qt::white);
    p.fillRect(QRect(0, 0, width, kHeight - kBottomGap), OverWhite(m_rowColour));

    const int innerWidth = width - 2 * kMarginX;
    // With width 298 the inner width is 284 and the name strip 284 − 20 − 5 = 259 px wide. It ends
    // at x 266, five pixels before the button at 271.
    const QRect nameRect(kMarginX, kMarginY, innerWidth - kButtonSize - kLabelRightMargin, kStrip);
    const QRect barRect(kMarginX, kMarginY + kStrip, innerWidth, kBarHeight);
    const QRect sizeRect(kMarginX, kMarginY + kStrip + kBarHeight, innerWidth, kStrip);

    p.setFont(LabelFont());
    const QFontMetrics metrics(LabelFont());
    p.setPen(Qt::black);
    p.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
               metrics.elidedText(m_fileNameText, Qt::ElideRight, nameRect.width()));
    p.drawText(sizeRect, Qt::AlignLeft | Qt::AlignVCenter,
               metrics.elidedText(sizeText(), Qt::ElideRight, sizeRect.width()));

    if (m_barVisible) {
        p.fillRect(barRect, BarTrackColour());
        // Integer share of the track, e.g. 284 px at 50 gives 142 px filled.
        const int filled = barRect.width() * m_barValue / 100;
        p.fillRect(QRect(barRect.left(), barRect.top(), filled, barRect.height()), m_barColour);
    }
    p.restore();
}

} // namespace transfermon
