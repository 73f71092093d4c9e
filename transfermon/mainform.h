#pragma once
// TFmain: the transfer monitor's main window. Its creation starts the language and close
// threads and connects to the master (up to three attempts, 200 ms apart); the master's lines
// arrive through the master link. Main thread.

#include "frame/framethreads.h"
#include "frame/masterlink.h"

#include <QWidget>

#include <memory>

namespace transfermon {

class TFmain : public QWidget
{
    Q_OBJECT
public:
    explicit TFmain(QWidget *parent = nullptr);
    ~TFmain() override;

    frame::MasterLink &masterLink() { return CPipeRemote; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void OnLanguageChange();
    void OnTerminateEvent();
    void CPipeRemoteCommand(const QString &command, const platform::JsonReader &message);

    frame::MasterLink CPipeRemote;
    std::unique_ptr<TTHUpdateLanguage> _THUpdateLanguage;
    std::unique_ptr<TTHCloseAPP> _THCloseAPP;
};

} // namespace transfermon
