// The main window: layout, start-up state, the page change and closing.
#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/command_binding.h"
#include "app/language.h"
#include "app/log_pane.h"
#include "app/memory_map_window.h"
#include "app/monitor/tag_monitor_window.h"
#include "app/page_control.h"
#include "app/pages/format_page.h"
#include "app/pages/iso14443b_page.h"
#include "app/pages/iso15693_page.h"
#include "app/pages/issuing_controller.h"
#include "app/pages/mifare_page.h"
#include "app/pages/prefix_page.h"
#include "app/pages/read_mode_page.h"
#include "app/pages/reading_order.h"
#include "app/pages/serial_page.h"
#include "app/pages/system_page.h"
#include "app/pages/tag_memory_page.h"
#include "app/pages/ultralight_page.h"
#include "app/pages/wifi_page.h"
#include "app/profiles_dialog.h"
#include "app/status_panels.h"
#include "app/styles.h"
#include "app/ui_text.h"
#include "app/version_window.h"
#include "app/window_frame.h"
#include "link/codec/hex_text.h"
#include "link/transport/open_reader.h"
#include "link/transport/tcp_reader.h"
#include "sim/sim_reader.h"

namespace orvanta::app {

namespace {
constexpr QSize kWindowSize(857, 647);
constexpr QSize kPageControlSize(529, 561);
constexpr QSize kLogGroupSize(307, 564);
// Below their designed height the pages scroll; the tabs and a few lines of a page stay.
constexpr int kPageControlMinimumHeight = 180;
// The 13.56 MHz and system pages, whose tabs are hidden unless asked for.
constexpr int kFirstHiddenPage = MainWindow::kTabSheet4;
constexpr int kLastHiddenPage = MainWindow::kTabSheet6;

// The link `reader` is on, as the tag monitor names it.
QString linkOf(const link::Reader* reader) {
    if (reader == nullptr || dynamic_cast<const link::NoReader*>(reader) != nullptr)
        return Ui::tr("未连接");
    if (dynamic_cast<const sim::SimReader*>(reader) != nullptr)
        return Ui::tr("虚拟");
    return dynamic_cast<const link::TcpReader*>(reader) != nullptr ? QString("TCP")
                                                                   : QString("USB");
}

}  // namespace

MainWindow::MainWindow(WindowOptions options, std::unique_ptr<link::Reader> reader,
                       ReaderSource* readers, QWidget* parent)
    : QMainWindow(parent),
      options_(std::move(options)),
      readers_(readers),
      serial_(new link::SerialPort(this)) {
    setObjectName("TForm1");
    setWindowTitle("Orvanta V2.7");
    // A window made without the program's start (tests) speaks the process's language.
    if (!languageInstalled())
        useLanguage(text::language());
    if (options_.style >= 1)
        applyStoredStyle(options_.style - 1);
    else
        applyInitialStyle();

    readerLink_ = linkOf(reader.get());
    runner_ = std::make_unique<link::CommandRunner>(std::move(reader), serial_);

    buildPages();
    status_ = new StatusPanels(options_.clock, this);
    setStatusBar(status_);
    status_->showReader(runner_->readerDescription());
    connect(runner_.get(), &link::CommandRunner::readerChanged, status_, &StatusPanels::showReader,
            Qt::QueuedConnection);

    buildMenus();
    // The buttons and modes that the pages did not take in hand run their catalogue commands.
    bindCatalogue(*this, *this);

    connect(serial_, &link::SerialPort::blockReceived, this,
            [this](const QByteArray&, const QString& entry) {
                log_->appendEntry(entry.toStdString());
            });
    connect(serial_, &link::SerialPort::portLost, this,
            [this](const QString& message) { log_->appendEntry(message.toStdString()); });

    // FormCreate: five tabs share one row; page 0 is shown without counting as a page change,
    // so the serial ports are first scanned at the first change.
    pageControl_->pageTabBar()->setTabWidth(kPageControlSize.width() / 5 - 1);
    setAllPagesVisible(options_.allPages);
    pageControl_->setCurrentIndex(kTabSheet1);
    connect(pageControl_, &QTabWidget::currentChanged, this, &MainWindow::PageControl1Change);

    // Opens at its designed size where the screen has room for it, smaller where it has not (the
    // pages then scroll); larger (maximised too) when the operator wants.
    resize(sizeOnScreen(*this, kWindowSize));
}

MainWindow::~MainWindow() {
    shutDown();
    delete monitor_;  // it polls through the runner: it goes first
    monitor_ = nullptr;
    // The modes use the runner; they go before it.
    qDeleteAll(modes_);
    modes_.clear();
}

void MainWindow::buildPages() {
    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(6);

    // The pages keep their width; the log pane takes what the window gains.
    pageControl_ = new PageControl(central);
    pageControl_->setAccessibleName(Ui::tr("页面"));
    pageControl_->setFixedWidth(kPageControlSize.width());
    pageControl_->setMinimumHeight(kPageControlMinimumHeight);
    format_ = new FormatPage(*this);
    system_ = new SystemPage(*this);
    serialPage_ = new SerialPage(*this);
    wifi_ = new WifiPage(*this);
    PageWidget* const pages[kPageCount] = {
        format_,
        system_,
        new MifarePage(*this),
        new UltralightPage(*this),
        new Iso14443bPage(*this),
        new Iso15693Page(*this),
        new PrefixPage(*this),
        new ReadModePage(*this),
        serialPage_,
        wifi_,
        new TagMemoryPage(*this),
    };
    for (PageWidget* page : pages)
        pageControl_->addTab(page, page->caption());
    row->addWidget(pageControl_);

    auto* logGroup = new QGroupBox(central);
    logGroup->setObjectName("GroupBox2");
    logGroup->setMinimumSize(kLogGroupSize.width(), kPageControlMinimumHeight);
    auto* logLayout = new QVBoxLayout(logGroup);
    logLayout->setContentsMargins(4, 4, 4, 4);
    log_ = new LogPane(logGroup);
    logLayout->addWidget(log_);
    row->addWidget(logGroup, 1);
    setCentralWidget(central);
}

void MainWindow::showMemoryMap() {
    MemoryMapWindow window(this);
    window.exec();
}

void MainWindow::showTagMonitor() {
    if (monitor_ == nullptr) {
        // The reader's terminator, prefix and suffix as the pages hold them, read at each start.
        const auto bytesOf = [this](std::initializer_list<const char*> edits) {
            std::string text;
            for (const char* name : edits)
                if (const auto* edit = findChild<QLineEdit*>(name))
                    text += edit->text().toStdString();
            return link::pairsToBytes(text);
        };
        MonitorLinks links{*runner_, *serial_, [this] { return address(); },
                           [this, bytesOf] {
                               const auto* c5 = findChild<QLineEdit*>("Edit37");
                               return ActiveFraming{
                                   pages::terminatorBytes(c5 ? c5->text().toStdString() : ""),
                                   bytesOf({"Edit24", "Edit25", "Edit26", "Edit27"}),
                                   bytesOf({"Edit44", "Edit45", "Edit46", "Edit47"})};
                           },
                           [this](const QString& message) { showError(message); }};
        monitor_ = new TagMonitorWindow(std::move(links), this);
        nameFields(*monitor_);
        nameMonitorLink(readerLink_);
    }
    monitor_->show();
    monitor_->raise();
    monitor_->activateWindow();
}

void MainWindow::showProfiles() {
    if (profiles_ == nullptr) {
        profiles_ = new ProfilesDialog(
            ProfileLinks{*this, *this,
                         [this] {
                             auto* issuing = findChild<IssuingController*>();
                             return issuing ? issuing->ledgerChoice() : pages::LedgerChoice{};
                         },
                         [this] { return liveAddress_.toStdString(); }},
            this);
        nameFields(*profiles_);
    }
    profiles_->show();
    profiles_->raise();
    profiles_->activateWindow();
}

void MainWindow::N5Click() {
    VersionWindow window(this);
    window.exec();
}

void MainWindow::clearCheckBox(const QString& name) {
    if (auto* box = findChild<QCheckBox*>(name))
        box->setChecked(false);
}

void MainWindow::PageControl1Change() {
    for (int i = 1; i <= 11; ++i)
        clearCheckBox(QString("CheckBox%1").arg(i));
    serialPage_->serialGroup().refreshPorts();
}

void MainWindow::setAllPagesVisible(bool visible) {
    for (int page = kFirstHiddenPage; page <= kLastHiddenPage; ++page)
        pageControl_->setPageShown(page, visible);
    if (allPagesAction_ != nullptr && allPagesAction_->isChecked() != visible) {
        const QSignalBlocker quiet(allPagesAction_);
        allPagesAction_->setChecked(visible);
    }
}

void MainWindow::logReaderSwitch() {
    log_->appendEntry(Ui::tr("当前读卡器：").toStdString() +
                      translated(runner_->readerDescription()).toStdString() + "   " +
                      link::formatTime(options_.clock()));
}

void MainWindow::setReader(std::unique_ptr<link::Reader> reader) {
    liveAddress_.clear();
    makeLive(std::move(reader));
}

void MainWindow::makeLive(std::unique_ptr<link::Reader> reader) {
    ReaderKind kind = ReaderKind::Unknown;
    if (reader == nullptr || dynamic_cast<link::NoReader*>(reader.get()) != nullptr)
        kind = ReaderKind::None;
    else if (const auto* sim = dynamic_cast<sim::SimReader*>(reader.get()))
        kind = sim->shared()->family() == sim::Family::Hf ? ReaderKind::Hf : ReaderKind::Uhf;
    nameMonitorLink(linkOf(reader.get()));
    runner_->setReader(std::move(reader));
    for (const auto& watcher : readerWatchers_)
        watcher(kind);
}

void MainWindow::nameMonitorLink(const QString& link) {
    readerLink_ = link;
    if (monitor_ == nullptr)
        return;
    if (auto* source = monitor_->findChild<QComboBox*>("MonitorSource"))
        source->setItemText(0, Ui::tr("轮询：读卡器（%1）").arg(link));
}

void MainWindow::shutDown() {
    if (closing_)
        return;
    clearCheckBox("CheckBox20");
    closing_ = true;
    if (monitor_ != nullptr)
        monitor_->stop();
    for (link::ContinuousMode* mode : modes_)
        mode->stop();
    runner_->shutdown();
    serial_->close();
    status_->timer()->stop();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    shutDown();
    event->accept();
    // The program ends with this window: the tag monitor (minimised or not), a dialog left open
    // and every other window close with it, so none keeps the process alive unseen.
    for (QWidget* other : QApplication::topLevelWidgets())
        if (other != this && other->isVisible())
            other->close();
}

}  // namespace orvanta::app
