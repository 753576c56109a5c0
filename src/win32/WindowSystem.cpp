// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/WindowSystem.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QSettings>
#include <QTranslator>
#include <unistd.h>

#include "win32/DialogFace.h"
#include "win32/FontConfiguration.h"
#include "win32/SystemMenu.h"
#include "win32/TerminalView.h"
#include "win32/Window.h"

namespace veltrano::win32 {
namespace {

bool isSet(const char *value) {
    return value && *value;
}

struct State {
    std::string programName;
    std::string platformOption = "-platform";
    std::string platform; // empty: the one the user chose in QT_QPA_PLATFORM
    int argc = 0;
    char *argv[4] = {};
    // Deleted by stopWindowSystem only: a program that calls exit() while windows are up must
    // not have Qt torn down under them by static destruction.
    QApplication *application = nullptr;
    std::unique_ptr<TerminalView> terminal;
    bool chosenPlatformIsDisplay = false;
    bool started = false;
};

State &state() {
    static State current;
    return current;
}

// Qt's file dialog keeps its state in the user's Qt settings. The program keeps nothing but its
// own INI file, so Qt's settings go to a place that cannot be written.
void keepQtSettingsNowhere() {
    const QString nowhere = QStringLiteral("/dev/null/veltrano");
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, nowhere);
        QSettings::setPath(format, QSettings::SystemScope, nowhere);
    }
}

// The program speaks Japanese whatever the locale, so the toolkit's own texts (the file dialog's
// buttons and labels, the standard buttons) do too. Without the translations installed they stay
// in English; the program works all the same.
void loadToolkitTranslations(QCoreApplication &application) {
    auto *translator = new QTranslator(&application);
    if (translator->load(QStringLiteral("qtbase_ja"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    } else {
        delete translator;
    }
}

// The Qt platform being started: set while the toolkit's application is made.
const char *g_startingPlatform = nullptr;

// The toolkit ends the process with an abort (and a core dump) when no platform starts: a
// QT_QPA_PLATFORM naming none that is installed, a display that refuses us. That is the user's
// setting, not a crash: one line says so and the run ends as one that wrote nothing.
[[noreturn]] void refusePlatform(const QString &message) {
    const QString listed = QStringLiteral("Available platform plugins are: ");
    const qsizetype at = message.indexOf(listed);
    QString available = at < 0 ? QString() : message.mid(at + listed.size()).trimmed();
    if (available.endsWith(u'.')) {
        available.chop(1);
    }
    std::fprintf(stderr, "veltrano: the Qt platform \"%s\" cannot be started%s%s\n",
                 g_startingPlatform,
                 available.isEmpty() ? "" : "; available: ", qPrintable(available));
    std::fflush(stderr);
    std::_Exit(1);
}

void writeQtMessage(QtMsgType type, const QMessageLogContext &, const QString &message) {
    if (type == QtFatalMsg && g_startingPlatform) {
        refusePlatform(message);
    }
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

// Qt's debug, info and warning messages speak of its internals (a missing runtime folder, what
// the offscreen platform lacks, a display given up for the fallback), nothing a person running
// a converter can act on; its critical and fatal ones still show. QT_LOGGING_RULES overrides
// these rules for a developer.
void quietQtLogging() {
    QLoggingCategory::setFilterRules(
        QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));
    qInstallMessageHandler(writeQtMessage);
}

// Qt gets the program's name and the platform chosen here, never the user's arguments. The
// choice goes in as Qt's -platform option, not through the environment, so programs started
// from ours still see the environment the user gave.
void prepareQtArguments(State &current) {
    current.argc = 0;
    current.argv[current.argc++] = current.programName.data();
    if (!current.platform.empty()) {
        current.argv[current.argc++] = current.platformOption.data();
        current.argv[current.argc++] = current.platform.data();
    }
    current.argv[current.argc] = nullptr;
}

} // namespace

bool platformShowsNothing(std::string_view platform) {
    // The first of a list, without its options.
    const std::string_view name = platform.substr(0, platform.find_first_of(":;"));
    return name == "offscreen" || name == "minimal";
}

DisplayMode chooseDisplayMode(const char *display, const char *waylandDisplay,
                              const char *qtPlatform) {
    if (isSet(qtPlatform)) {
        return platformShowsNothing(qtPlatform) ? DisplayMode::Terminal : DisplayMode::Screen;
    }
    return isSet(display) || isSet(waylandDisplay) ? DisplayMode::Screen : DisplayMode::Terminal;
}

void treatChosenPlatformAsDisplay() {
    state().chosenPlatformIsDisplay = true;
}

namespace {

// The platforms Qt tries, in order, when the user chose none: the desktop's, then offscreen, so
// that a display that cannot be opened (a remote shell without forwarding) is as no display.
const char *platformsToTry(const char *waylandDisplay) {
    return isSet(waylandDisplay) ? "wayland;xcb;offscreen" : "xcb;offscreen";
}

// stderr may be a pipe whose reader has gone (`veltrano clip 2>&1 | head -1`), and a file size
// limit may stop a write: either must fail that write, not kill the program in mid-export.
void ignoreOutputLimitSignals() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

void startTerminalView(State &current) {
    current.terminal = std::make_unique<TerminalView>(stderr, isatty(STDERR_FILENO) == 1);
    setTerminalView(current.terminal.get());
}

} // namespace

bool startWindowSystem(const char *programName) {
    State &current = state();
    if (current.started) {
        return true;
    }
    const char *chosen = std::getenv("QT_QPA_PLATFORM");
    DisplayMode mode =
        chooseDisplayMode(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), chosen);
    const bool standsForDisplay = isSet(chosen) && current.chosenPlatformIsDisplay;
    if (standsForDisplay) {
        mode = DisplayMode::Screen;
    }
    current.platform.clear();
    if (mode == DisplayMode::Terminal) {
        // A platform the user chose stays; without one, the one that needs no display.
        current.platform = isSet(chosen) ? "" : "offscreen";
        startTerminalView(current);
    } else if (!isSet(chosen)) {
        current.platform = platformsToTry(std::getenv("WAYLAND_DISPLAY"));
    }
    current.programName = programName && *programName ? programName : "veltrano";
    ignoreOutputLimitSignals();
    quietQtLogging();
    if (!QApplication::instance()) {
        loadFontConfiguration();
        prepareQtArguments(current);
        g_startingPlatform = current.platform.empty() ? chosen : current.platform.c_str();
        current.application = new QApplication(current.argc, current.argv);
        g_startingPlatform = nullptr;
    }
    if (auto *application = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        catchSystemMenuKeys(*application);
    }
    // A display that cannot be opened: Qt fell back on a platform that shows nothing.
    if (!current.terminal && !standsForDisplay &&
        platformShowsNothing(QGuiApplication::platformName().toStdString())) {
        std::fprintf(stderr, "%s: the display cannot be opened; running without it\n",
                     std::filesystem::path(current.programName).stem().c_str());
        startTerminalView(current);
    }
    QApplication::setQuitOnLastWindowClosed(false);
    keepQtSettingsNowhere();
    // Without a display no face shows, but the edits still lay out their text: one face then
    // means no second font is loaded.
    useDialogFaceEverywhere();
    if (!current.terminal && current.application) {
        loadToolkitTranslations(*current.application);
    }
    current.started = true;
    return true;
}

void destroyAllWindows() {
    std::vector<HWND> topLevels;
    for (Window *window : Window::all()) {
        if (window->isTopLevel()) {
            topLevels.push_back(window->handle());
        }
    }
    for (HWND hWnd : topLevels) {
        DestroyWindow(hWnd); // a handler may already have destroyed it: then nothing happens
    }
}

void stopWindowSystem() {
    State &current = state();
    destroyAllWindows();
    if (QCoreApplication::instance()) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    delete current.application;
    current.application = nullptr;
    setTerminalView(nullptr);
    current.terminal.reset();
    current.started = false;
}

bool windowSystemStarted() {
    return state().started;
}

bool hasDisplay() {
    return state().started && !state().terminal;
}

} // namespace veltrano::win32
