#include "transfermon/mainform.h"

#include "foundation/langtable.h"
#include "foundation/writelog.h"
#include "frame/exceptiontext.h"
#include "frame/formtranslation.h"
#include "frame/framevars.h"
#include "transfermon/globalvars.h"

#include <QCloseEvent>

#include <chrono>
#include <thread>

namespace transfermon {

TFmain::TFmain(QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint)
    , CPipeRemote(frame::MasterLinkConfig::transfermon(), this)
{
    Fmain = this;
    setObjectName(QStringLiteral("Fmain"));
    resize(300, 320);
    connect(&CPipeRemote, &frame::MasterLink::commandReceived, this, &TFmain::CPipeRemoteCommand);
    FormCreate();
}

TFmain::~TFmain()
{
    _THCloseAPP.reset();
    _THUpdateLanguage.reset();
    Fmain = nullptr;
}

void TFmain::FormCreate()
{
    _THUpdateLanguage = std::make_unique<TTHUpdateLanguage>([this] { OnLanguageChange(); });
    _THCloseAPP = std::make_unique<TTHCloseAPP>([this] { OnTerminateEvent(); });
    for (int attempt = 1; attempt <= 3; ++attempt) {
        if (CPipeRemote.ConnectToMasterPipe())
            break;
        GF_WriteLog(QStringLiteral("[TFmain.FormCreate] MasterPipe not connected ") +
                        QString::number(attempt),
                    false);
        if (attempt < 3)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

void TFmain::OnLanguageChange()
{
    if (!LanguageChanged.load() || !isVisible())
        return;
    GF_LoadCurrentLanguage();
    LF_TradForm(this);
    LanguageChanged = false;
}

void TFmain::OnTerminateEvent()
{
    close();
}

void TFmain::closeEvent(QCloseEvent *event)
{
    AppClosing = true;
    event->accept();
}

void TFmain::CPipeRemoteCommand(const QString &command, const platform::JsonReader &)
{
    try {
        if (command == QLatin1String("QUIT"))
            AppClosing = true;
    } catch (...) {
        GF_WriteLog("[TFmain.CPipeRemoteDataIn] EX " + frame::currentExceptionText(), false);
    }
}

} // namespace transfermon
