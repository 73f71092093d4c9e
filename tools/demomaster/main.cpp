// The demo master: plays the master's side of a short session with one of the programs.
#include "demomaster.h"
#include "scene.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Serves the master pipe, starts a program and plays a scripted session; "
                       "lines typed on standard input (JSON, one a line) are sent as they are."));
    parser.addHelpOption();
    // Without --scene the "transfers" scene plays.
    const QCommandLineOption scene(QStringLiteral("scene"), QStringLiteral("The scene to play."),
                                   QStringLiteral("name"), QStringLiteral("transfers"));
    const QCommandLineOption list(QStringLiteral("list-scenes"),
                                  QStringLiteral("Lists the scenes."));
    const QCommandLineOption bin(QStringLiteral("bin"),
                                 QStringLiteral("Build folder that holds the programs."),
                                 QStringLiteral("dir"), QStringLiteral(CORVANE_BUILD_DIR));
    const QCommandLineOption data(QStringLiteral("data"),
                                  QStringLiteral("The program's data folder (PROGRAMDATA)."),
                                  QStringLiteral("dir"), QStringLiteral("demo-data"));
    const QCommandLineOption lang(
        QStringLiteral("lang"), QStringLiteral("Language files to copy into the data folder."),
        QStringLiteral("dir"), QStringLiteral(CORVANE_SOURCE_DIR "/tools/lang"));
    const QCommandLineOption quitAfter(
        QStringLiteral("quit-after-ms"),
        QStringLiteral("Send QUIT that long after the scene starts."), QStringLiteral("ms"));
    const QCommandLineOption noStdin(QStringLiteral("no-stdin"),
                                     QStringLiteral("Do not read lines from standard input."));
    parser.addOptions({scene, list, bin, data, lang, quitAfter, noStdin});
    parser.process(app);

    // Prints one name and description per line, separated by a tab, and exits before anything
    // starts.
    if (parser.isSet(list)) {
        for (const demomaster::SceneInfo &info : demomaster::Scenes()) {
            std::printf("%s\t%s\n", qPrintable(info.name), qPrintable(info.description));
        }
        return 0;
    }
    const demomaster::SceneInfo *info = demomaster::FindScene(parser.value(scene));
    if (!info) {
        std::fprintf(stderr, "no scene %s (--list-scenes)\n", qPrintable(parser.value(scene)));
        // Exit code 2 marks an unknown scene, and 1 below marks a start that failed.
        return 2;
    }
    std::unique_ptr<demomaster::Scene> chosen = info->create();
    demomaster::Options options;
    // Each program sits in a folder of its own name, for example bin "build" and "talkpane" give
    // "build/talkpane/talkpane".
    options.programPath =
        QDir(parser.value(bin)).filePath(chosen->program() + QLatin1Char('/') + chosen->program());
    // The trailing "/" keeps the rule that dataFolder ends with "/", which prepareDataFolder
    // relies on when it joins names.
    options.dataFolder = QFileInfo(parser.value(data)).absoluteFilePath() + QLatin1Char('/');
    options.langSource = parser.value(lang);
    // Text that is not a number reads as 0, so QUIT follows right after the scene starts.
    options.quitAfterMs = parser.isSet(quitAfter) ? parser.value(quitAfter).toInt() : -1;
    options.readStdin = !parser.isSet(noStdin);

    demomaster::DemoMaster master(std::move(chosen), options);
    if (!master.start()) {
        return 1;
    }
    // Runs until onProgramFinished exits the loop with the program's exit code.
    return QCoreApplication::exec();
}
