/*
 * Defines the tray menu's default captions and the sixteen start-up greetings. The greeting's
 * position is the language index computed in greeting.cpp, and several positions repeat the
 * English text or another position's text.
 */
#include "trayagent/globalconstants.h"

namespace trayagent {

const std::array<QString, 4> GC_TrayMenuCaptions = {
    QStringLiteral("Open"),
    QStringLiteral("Quit"),
    QStringLiteral("Logout"),
    QStringLiteral("Disable unattended access"),
};

// Index 0 is the fallback GF_GetStartingMessage uses for an index out of range.
const std::array<QString, 16> GC_StartingMessages = {
    QStringLiteral("Starting application"),
    QStringLiteral("Avvio applicazione"),
    QStringLiteral("Démarrage de l'application"),
    QStringLiteral("Anwendung starten"),
    QStringLiteral("Uruchamianie aplikacji"),
    QStringLiteral("Applicatie starten"),
    QStringLiteral("Iniciando aplicativo"),
    QStringLiteral("Iniciando aplicativo"),
    QStringLiteral("Starting application"),
    QStringLiteral("Starting application"),
    QStringLiteral("Starting application"),
    QStringLiteral("開始申請"),
    QStringLiteral("Starting application"),
    QStringLiteral("Starting application"),
    QStringLiteral("Aplicación de inicio"),
    QStringLiteral("Uygulamayı başlatma"),
};

} // namespace trayagent
