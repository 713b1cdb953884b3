// The main menu `MainMenu1`: "系统" (with the issuing ledger's dialog), "风格选择", "语言", the
// reader menu, "关于".
#include <QActionGroup>
#include <QInputDialog>
#include <QMenuBar>

#include "app/language.h"
#include "app/ledger_dialog.h"
#include "app/main_window.h"
#include "app/menu_keys.h"
#include "app/pages/issuing_controller.h"
#include "app/reader_source.h"
#include "app/styles.h"
#include "app/ui_text.h"
#include "link/transport/open_reader.h"

namespace orvanta::app {

namespace {

QAction* addItem(QMenu* menu, const char* name, const QString& text) {
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    return action;
}

// A device's or a port's own text as a menu item: an "&" in it is shown, not taken as a key.
QString plainText(const std::string& text) {
    return QString::fromStdString(text).replace(u'&', QStringLiteral("&&"));
}

}  // namespace

void MainWindow::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenu1");

    QMenu* system = bar->addMenu(Ui::tr("系统"));
    system->setObjectName("N1");
    // Showing the hidden pages is not a look: it sits with the program's own items.
    allPagesAction_ = addItem(system, "AllPages", Ui::tr("显示高频卡和系统命令页面"));
    allPagesAction_->setCheckable(true);
    allPagesAction_->setChecked(options_.allPages);
    connect(allPagesAction_, &QAction::toggled, this, &MainWindow::setAllPagesVisible);
    // Where tag issuing takes its numbers from.
    connect(addItem(system, "LedgerMenu", Ui::tr("发卡账本...")), &QAction::triggered, this,
            [this] {
                auto* issuing = findChild<IssuingController*>();
                if (!issuing)
                    return;
                if (const auto chosen = LedgerDialog::ask(issuing->ledgerChoice(), this))
                    issuing->setLedgerChoice(*chosen);
            });
    // One profile for many readers: the pages' settings saved, loaded and applied.
    connect(addItem(system, "ProfilesItem", Ui::tr("配置方案…")), &QAction::triggered, this,
            &MainWindow::showProfiles);
    connect(addItem(system, "TagMonitorItem", Ui::tr("标签监视")), &QAction::triggered, this,
            &MainWindow::showTagMonitor);
    system->addSeparator();
    QAction* quit = addItem(system, "N4", Ui::tr("退出"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, this, &QWidget::close);

    QMenu* styles = bar->addMenu(Ui::tr("风格选择"));
    styles->setObjectName("N2");
    // The look in use carries the check mark (none for the look the window opens with).
    const char* styleItems[] = {"N11", "N12", "N13", "N14", "N51", "N61"};
    auto* looks = new QActionGroup(styles);
    for (int i = 0; i < 6; ++i) {
        QAction* item = addItem(styles, styleItems[i], Ui::tr("风格%1").arg(i + 1));
        item->setCheckable(true);
        item->setChecked(storedStyleNames().at(i) == appliedStyleName());
        looks->addAction(item);
        connect(item, &QAction::triggered, this, [i] { applyStoredStyle(i); });
    }

    addLanguageMenu(*bar);

    if (readers_ != nullptr) {
        QMenu* readers = bar->addMenu(Ui::tr("读卡器"));
        readers->setObjectName("ReaderMenu");
        // Rebuilt each time it opens, so it lists the HID devices present then; the live reader
        // carries the check mark.
        const auto fill = [this, readers] {
            readers->clear();
            const auto addChoice = [this, readers](QAction* action, const QString& address) {
                action->setCheckable(true);
                action->setChecked(isLive(address));
                connect(action, &QAction::triggered, this, [this, action, address] {
                    action->setChecked(isLive(address));  // until it is live
                    chooseReader(address);
                });
                return action;
            };
            for (const ReaderChoice& device : readers_->hidDevices()) {
                addChoice(readers->addAction(plainText(device.label)),
                          QString::fromStdString(device.address));
            }
            if (readers->isEmpty())
                readers->addAction(Ui::tr("（没有找到USB HID设备）"))->setEnabled(false);
            readers->addSeparator();
            // The virtual reader of either family; the tag stream is the UHF one.
            addChoice(addItem(readers, "ReaderSim", Ui::tr("虚拟读卡器（UHF 915MHz）")), "sim");
            addChoice(addItem(readers, "ReaderSimHf", Ui::tr("虚拟读卡器（13.56MHz）")), "sim:hf");
            QAction* tcp = addItem(readers, "ReaderTcp", Ui::tr("网络读卡器（TCP）..."));
            tcp->setCheckable(true);
            tcp->setChecked(liveAddress_.startsWith("tcp:"));
            if (tcp->isChecked())
                tcp->setText(Ui::tr("网络读卡器（%1）...").arg(liveAddress_.mid(4)));
            connect(tcp, &QAction::triggered, this, [this, tcp] {
                tcp->setChecked(liveAddress_.startsWith("tcp:"));
                bool ok = false;
                const QString target =
                    QInputDialog::getText(this, Ui::tr("网络读卡器"), Ui::tr("地址（主机:端口）："),
                                          QLineEdit::Normal, "127.0.0.1:", &ok);
                if (ok && !target.trimmed().isEmpty())
                    chooseReader("tcp:" + target.trimmed());
            });
            for (const ReaderChoice& served : readers_->servedReaders()) {
                addChoice(readers->addAction(plainText(served.label)),
                          QString::fromStdString(served.address));
            }
            // The serial ports, for reference: they are opened on the page "串口功能".
            QMenu* ports = readers->addMenu(Ui::tr("串口（在“串口功能”页打开）"));
            ports->setObjectName("ReaderSerialPorts");
            for (const std::string& line : readers_->serialPortLines())
                ports->addAction(plainText(line))->setEnabled(false);
            if (ports->isEmpty())
                ports->addAction(Ui::tr("（没有串口）"))->setEnabled(false);
            connect(addItem(readers, "ReaderNone", Ui::tr("断开读卡器")), &QAction::triggered, this,
                    [this] {
                        setReader(nullptr);
                        logReaderSwitch();
                    });
        };
        fill();
        connect(readers, &QMenu::aboutToShow, this, [readers, fill] {
            fill();
            giveMnemonics(readers);
        });
    }

    QMenu* about = bar->addMenu(Ui::tr("关于"));
    about->setObjectName("N3");
    QAction* history = addItem(about, "N5", Ui::tr("版本更新记录"));
    history->setShortcut(Qt::Key_F1);
    connect(history, &QAction::triggered, this, &MainWindow::N5Click);
    giveMnemonics(bar);
}

void MainWindow::addLanguageMenu(QMenuBar& bar) {
    // The whole window is built in one language: a choice is kept for the next start, and the
    // menu says so rather than leaving half the captions in the other language.
    QMenu* languages = bar.addMenu(Ui::tr("语言"));
    languages->setObjectName("LanguageMenu");
    auto* group = new QActionGroup(languages);
    const std::pair<const char*, text::Language> choices[] = {
        {"LanguageChinese", text::Language::Chinese}, {"LanguageEnglish", text::Language::English}};
    const text::Language chosen = savedLanguage().value_or(text::language());
    for (const auto& [name, language] : choices) {
        // Each language is named in its own words, whatever the window speaks.
        QAction* action = addItem(
            languages, name, language == text::Language::Chinese ? QString("中文") : "English");
        action->setCheckable(true);
        action->setChecked(language == chosen);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [language] { saveLanguage(language); });
    }
    languages->addSeparator();
    languages->addAction(Ui::tr("（下次启动时生效）"))->setEnabled(false);
}

bool MainWindow::isLive(const QString& address) const {
    // "sim:stream..." and "sim:field..." are the UHF virtual reader with its tag stream or field.
    return address == liveAddress_ || (address == "sim" && (liveAddress_.startsWith("sim:stream") ||
                                                            liveAddress_.startsWith("sim:field")));
}

void MainWindow::chooseReader(const QString& address) {
    if (readers_ == nullptr)
        return;
    if (address.startsWith("tcp:")) {
        // Connecting may take up to its time-out: it happens on the link thread, in turn with the
        // commands, and a failure comes back as an error box.
        link::CommandRunner& runner = *runner_;
        submit(
            [&runner, target = address.toStdString()](pages::Context&) {
                auto opened = link::openReader(target);
                if (!opened)
                    return link::Outcome::badInput(opened.error());
                runner.setReader(std::move(opened).value());
                return link::Outcome{};
            },
            [this, address](const link::Outcome& outcome) {
                if (outcome.verdict == link::Verdict::BadInput)
                    return;
                liveAddress_ = address;
                nameMonitorLink("TCP");
                for (const auto& watcher : readerWatchers_)
                    watcher(ReaderKind::Unknown);
                logReaderSwitch();
            });
        return;
    }
    auto opened = readers_->open(address.toStdString());
    if (!opened) {
        showError(QString::fromStdString(opened.error()));
        return;
    }
    liveAddress_ = address;
    makeLive(std::move(opened).value());
    logReaderSwitch();
}

}  // namespace orvanta::app
