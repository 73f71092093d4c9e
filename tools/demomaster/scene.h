#pragma once
// A scene of the demo master: which program it starts, with which switches, and the scripted
// session it plays once the program has announced itself. Each scene lives in a file of its
// own and registers itself with DEMO_SCENE; `demomaster --scene NAME` picks one.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace demomaster {

// What a scene may do while it plays. Main thread.
class SceneContext
{
public:
    virtual ~SceneContext() = default;
    // Sends one line to the program (and prints it).
    virtual void send(const QString &line) = 0;
    // Runs fn after ms milliseconds, unless the session has ended.
    virtual void after(int ms, std::function<void()> fn) = 0;
    // Prints a note of the scene.
    virtual void note(const QString &text) = 0;
    // The folder the program's data lives in (ends with "/"): a place for demo files.
    virtual QString dataFolder() const = 0;
};

class Scene
{
public:
    virtual ~Scene() = default;
    // The program's name in the build tree (the folder and the executable).
    virtual QString program() const = 0;
    // Switches besides -pid, -name, -debug and -language.
    virtual QStringList switches() const { return {}; }
    // The clienttype the program announces with WHOIAM.
    virtual QString clientType() const = 0;
    // The command that ends the program (--quit-after-ms).
    virtual QString quitCommand() const { return QStringLiteral("QUIT"); }
    // The data folder is ready and the program not started yet: demo settings go here.
    virtual void prepare(SceneContext &) {}
    // The program has announced itself: play the script.
    virtual void start(SceneContext &context) = 0;
    // A line the program sent (after WHOIAM).
    virtual void received(SceneContext &, const QString &) {}
};

using SceneFactory = std::function<std::unique_ptr<Scene>()>;

struct SceneInfo
{
    QString name;
    QString description;
    SceneFactory create;
};

// Registers a scene at start-up; returns true so that it can initialise a static.
bool RegisterScene(SceneInfo info);
const std::vector<SceneInfo> &Scenes();
const SceneInfo *FindScene(const QString &name);

} // namespace demomaster

// In a scene's .cpp: DEMO_SCENE(transfers, "what it shows", TransferScene)
#define DEMO_SCENE(id, description, Type)                                                          \
    namespace {                                                                                    \
    [[maybe_unused]] const bool registered_##id = ::demomaster::RegisterScene(                     \
        {QStringLiteral(#id), QStringLiteral(description),                                         \
         [] { return std::unique_ptr<::demomaster::Scene>(std::make_unique<Type>()); }});          \
    }
