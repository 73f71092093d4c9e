/*
 * Pairs a tab strip with a stacked widget so that a page and its tab share an index. The strip's
 * currentChanged drives the stack. closeTab removes both, then syncs the stack to the tab the
 * strip selects afterwards.
 */
#include "talkpane/chatpages.h"

#include "talkpane/tabstrip.h"

#include <QStackedWidget>
#include <QVBoxLayout>

#include <memory>

namespace talkpane {

TChatPages::TChatPages(QWidget *parent)
    : QWidget(parent)
    , _strip(new TTabStrip(this))
    , _stack(new QStackedWidget(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_strip);
    column->addWidget(_stack, 1);
    connect(_strip, &TTabStrip::currentChanged, _stack, &QStackedWidget::setCurrentIndex);
}

QWidget *TChatPages::addPage(const QString &caption)
{
    auto *page = new QWidget(_stack);
    _stack->addWidget(page);
    _strip->addTab(caption);
    return page;
}

void TChatPages::closeTab(int index)
{
    // unique_ptr deletes the page on return, after it has left the stack; an index out of range
    // gives null, and nothing changes.
    const std::unique_ptr<QWidget> page(_stack->widget(index));
    if (!page)
        return;
    _stack->removeWidget(page.get());
    _strip->removeTab(index);
    // Synced explicitly after both removals, whatever the strip signalled while removing the tab.
    _stack->setCurrentIndex(_strip->currentIndex());
}

int TChatPages::count() const
{
    return _stack->count();
}

QWidget *TChatPages::widget(int index) const
{
    return _stack->widget(index);
}

QString TChatPages::tabText(int index) const
{
    return _strip->tabText(index);
}

int TChatPages::currentIndex() const
{
    return _strip->currentIndex();
}

void TChatPages::setCurrentIndex(int index)
{
    _strip->setCurrentIndex(index);
}

} // namespace talkpane
