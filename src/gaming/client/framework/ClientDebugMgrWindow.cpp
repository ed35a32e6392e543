/*
 * Builds the monitor's four-tab window and fills it from the monitor's state. The constructor lays
 * out the tabs and captures the system information once; each refresh() then rewrites the logs and
 * tables in full, so nothing shown is kept between passes except that captured text. The window
 * and the monitor point at each other, and whichever side closes first clears the window's
 * pointer, after which refresh() does nothing.
 */
#include "gaming/client/framework/ClientDebugMgrWindow.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>
#include <chrono>
#include <thread>

#include "gaming/client/framework/ClientDebugMgr.h"
#include "gaming/client/utils/DateUtils.h"

namespace gaming::client {

namespace {
// The group box and text have fixed geometry and sit in no layout, so they do not grow with the
// window. The tab owns the group and the group owns the text, so the returned pointer is valid
// only as long as the tab.
QPlainTextEdit* makeLog(QWidget* tab, const QString& title) {
    auto* group = new QGroupBox(title, tab);
    group->setGeometry(10, 10, 540, 420);
    auto* text = new QPlainTextEdit(group);
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setGeometry(10, 20, 510, 400);
    return text;
}

// Starts with no rows; refresh() sets the count. The widths are matched to the headers by
// position.
QTableWidget* makeTable(QWidget* parent, const QStringList& headers, const QList<int>& widths) {
    auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    table->setHorizontalHeaderLabels(headers);
    table->setShowGrid(true);
    table->verticalHeader()->setVisible(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < widths.size(); ++i) table->setColumnWidth(i, widths[i]);
    return table;
}

// The key must include its colon. For a line "MemTotal: 16384 kB" the rest is trimmed to "16384
// kB", loses its unit and gives 16384 * 1024 = "16777216" bytes. An unreadable file or a missing
// key gives "0".
QString meminfo(const char* key) {
    QFile f("/proc/meminfo");
    if (!f.open(QIODevice::ReadOnly)) return "0";
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(key)) {
            QByteArray v = line.mid(static_cast<int>(qstrlen(key))).trimmed();
            v.chop(v.endsWith("kB") ? 2 : 0);
            return QString::number(v.trimmed().toLongLong() * 1024);
        }
    }
    return "0";
}

// The second field of statm is the resident size in pages: 2560 pages of 4096 bytes give
// "10485760".
QString processResident() {
    QFile f("/proc/self/statm");
    if (!f.open(QIODevice::ReadOnly)) return "0";
    QList<QByteArray> parts = f.readAll().split(' ');
    if (parts.size() < 2) return "0";
    return QString::number(parts[1].toLongLong() * sysconf(_SC_PAGESIZE));
}
}  // namespace

ClientDebugMgrWindow::ClientDebugMgrWindow(ClientDebugMgr* monitor)
    : QWidget(nullptr, Qt::Window), monitor_(monitor) {
    setWindowTitle("Client Thread Manager");
    setWindowIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
    resize(600, 450);
    // Closing deletes the window, so it must be created with new, and pointers to it must be
    // dropped by then.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    layout->addWidget(tabs);

    auto* debugTab = new QWidget;
    debugText_ = makeLog(debugTab, "Debug");
    tabs->addTab(debugTab, "Debug");
    auto* statusTab = new QWidget;
    text_ = makeLog(statusTab, "Thread Debug");
    tabs->addTab(statusTab, "Threads Status");
    // Created without a parent; addTab makes the tab widget its owner.
    table_ = makeTable(nullptr, {"Thread Name", "Age"}, {225, 225});
    tabs->addTab(table_, "Thread View");
    updateTable_ =
        makeTable(nullptr, {"Resource Identifier", "Download Location", "Local Location", "Status"},
                  {100, 150, 100, 100});
    tabs->addTab(updateTable_, "Update Manager");

    // Taken once, so the memory figures stay those of the window's creation. The list ends with an
    // empty line, so this extra newline leaves one blank line before the debug lines.
    systemInfo_ = systemInfo().join('\n') + '\n';
}

QStringList ClientDebugMgrWindow::systemInfo() {
    QStringList lines;
    lines << "System Info";
    lines << "Available processors: " + QString::number(std::thread::hardware_concurrency());
    lines << "Free memory: " + meminfo("MemAvailable:");
    lines << "Max memory: " + meminfo("MemTotal:");
    lines << "Total memory: " + processResident();
    lines << "Runtime Info";
    lines << "runtime.version: " + QString(qVersion());
    lines << "runtime.vendor: Qt";
    lines << "runtime.home: " + QCoreApplication::applicationDirPath();
    lines << "runtime.standard.version: " + QString::number(__cplusplus);
    lines << "runtime.standard.vendor: ISO C++";
    lines << "compiler.version: " + QString(__VERSION__);
    lines << "runtime.abi: " + QSysInfo::buildAbi();
    lines << "runtime.path: " + QCoreApplication::applicationFilePath();
    lines << "library.path: " + QCoreApplication::libraryPaths().join(':');
    lines << "compiler: " + QString(
#if defined(__clang__)
                                "clang"
#elif defined(__GNUC__)
                                "gcc"
#else
                                "unknown"
#endif
                            );
    struct utsname u {};
    uname(&u);
    lines << QString("os.name: ") + u.sysname;
    lines << QString("os.arch: ") + u.machine;
    lines << QString("os.version: ") + u.release;
    // getpwuid returns null for a user id without an account entry; the name is then left empty.
    const passwd* pw = getpwuid(getuid());
    lines << QString("user.name: ") + (pw ? pw->pw_name : "");
    lines << "";
    return lines;
}

void ClientDebugMgrWindow::refresh() {
    if (!monitor_ || monitor_->isShutdown()) return;
    // One time for the whole pass, so the ages of all rows can be compared: a start at 1000 and a
    // pass at 3500 show "2500 ms".
    const auto now = DateUtils::nowMillis();

    QStringList debug;
    for (const auto& l : monitor_->getDebugLines()) debug << QString::fromStdString(l);
    debugText_->setPlainText(systemInfo_ + debug.join('\n'));

    QString log;
    for (const auto& l : monitor_->getThreadLog()) log += QString::fromStdString(l) + '\n';
    text_->setPlainText(log);

    const auto threads = monitor_->getThreadList();
    // Painting is held back until all rows are in place. setItem deletes the item it replaces, so
    // the rewrite does not pile up items.
    table_->setUpdatesEnabled(false);
    table_->setRowCount(static_cast<int>(threads.size()));
    for (int i = 0; i < static_cast<int>(threads.size()); ++i) {
        const auto& t = threads[static_cast<std::size_t>(i)];
        table_->setItem(i, 0, new QTableWidgetItem(QString::fromStdString(t.name)));
        table_->setItem(i, 1, new QTableWidgetItem(QString::number(now - t.startTime) + " ms"));
    }
    table_->setUpdatesEnabled(true);

    // The rows are read straight from the monitor, hence its lock. std::mutex is not recursive:
    // call nothing below that locks it again.
    std::lock_guard lock(monitor_->mutex_);
    updateTable_->setRowCount(static_cast<int>(monitor_->resources_.size()));
    for (int i = 0; i < static_cast<int>(monitor_->resources_.size()); ++i) {
        const auto& r = monitor_->resources_[static_cast<std::size_t>(i)];
        int col = 0;
        for (const std::string* s : {&r.identifier, &r.downloadLocation, &r.localLocation, &r.status})
            updateTable_->setItem(i, col++, new QTableWidgetItem(QString::fromStdString(*s)));
    }
}

void ClientDebugMgrWindow::closeFromMonitor() {
    // Cleared first, so that closeEvent() skips its call back into the monitor.
    monitor_ = nullptr;
    close();
}

void ClientDebugMgrWindow::closeEvent(QCloseEvent* event) {
    // Both pointers are cleared before close() runs, so the monitor no longer reaches a window
    // about to be deleted and a nested close event does not come back here.
    if (ClientDebugMgr* m = monitor_) {
        monitor_ = nullptr;
        m->window_ = nullptr;
        m->close();
    }
    QWidget::closeEvent(event);
}

}  // namespace gaming::client
