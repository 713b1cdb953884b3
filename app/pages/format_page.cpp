// The output-format page: format choice and options, reader state and maintenance buttons.
#include "app/pages/format_page.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "app/command_binding.h"
#include "app/pages/controls.h"
#include "app/ui_text.h"
#include "pages/format.h"

namespace orvanta::app {

// Builds the page's groups of controls and turns clicks into commands queued on the host. Object
// names tie everything together: commands are prepared from the window's controls, and a format
// read back is put into controls found by name. Factory reset and reading the format take the
// shared catalogue path after steps of their own, while the sound button submits its own job and
// keeps its state in its caption. The address items made here are two-digit hexadecimal, "00" to
// "20", so there are 33 of them and "10" means sixteen.
QStringList FormatPage::addressItems() {
    QStringList items;
    for (int a = 0; a <= 0x20; ++a)
        items.append(QString("%1").arg(a, 2, 16, QChar('0')));
    return items;
}

FormatPage::FormatPage(PageHost& host, QWidget* parent)
    : PageWidget("TabSheet1", Ui::tr("读卡器状态 输出格式"), host, parent) {
    addFormatGroup();
    addStateGroup();
    addHiddenGroups();
}

void FormatPage::addFormatGroup() {
    QGroupBox* group = addGroup("GroupBox27", Ui::tr(" 输出格式设置 "));
    auto* grid = new QGridLayout(group);
    // Rows close together: the page shows all of them and the buttons below at the window's size.
    grid->setVerticalSpacing(0);
    grid->setContentsMargins(9, 2, 9, 4);
    // The eighteen formats in two columns; the custom length stands beside its button.
    const auto& choices = pages::formatChoices();
    // Rounded up, so an odd count leaves the second column one short. Eighteen formats give (18 +
    // 1) / 2 = 9 rows: index 8 ends column 0, and index 9 starts column 1 at row 0.
    const int rows = static_cast<int>(choices.size() + 1) / 2;
    for (int i = 0; i < static_cast<int>(choices.size()); ++i) {
        const pages::FormatChoice& c = choices[static_cast<std::size_t>(i)];
        // All the radios have the group as parent, the one in the nested row included, so Qt keeps
        // them exclusive whatever layout they stand in.
        QRadioButton* radio =
            makeRadioButton(group, c.radio, QString::fromStdString(pages::formatCaption(c)),
                            std::string(c.radio) == pages::kDefaultFormatRadio);
        if (std::string(c.radio) == pages::kCustomFormatRadio) {
            auto* row = new QHBoxLayout;
            row->addWidget(radio);
            QLineEdit* length = makeEdit(group, "Edit64", "10");
            length->setMaximumWidth(40);
            row->addWidget(length);
            row->addWidget(makeLabel(group, "Label122", Ui::tr("个字节       ")));
            row->addStretch(1);
            grid->addLayout(row, i % rows, i / rows);
            // The hint takes the cell under the custom format, which is free when that format ends
            // its column: index 17 of 18 stands at row 8, the hint at row 9.
            grid->addWidget(makeLabel(group, "Label123", Ui::tr("00 表示输出全部卡号        ")),
                            i % rows + 1, i / rows);
        } else {
            grid->addWidget(radio, i % rows, i / rows);
        }
    }
    // Row `rows` is left to the hint, so with nine format rows the options start at row 10.
    int row = rows + 1;
    // The captions are only marked for lupdate here; the loop below translates them, and lupdate
    // could not find them through a variable.
    const std::pair<const char*, const char*> options[] = {
        {"CheckBox16", QT_TRANSLATE_NOOP("Orvanta", "数据前面加 ; 号  ")},
        {"CheckBox17", QT_TRANSLATE_NOOP("Orvanta", "数据后面加?号  ")},
        {"CheckBox18", QT_TRANSLATE_NOOP("Orvanta", "中间加逗号")},
        {"CheckBox15", QT_TRANSLATE_NOOP("Orvanta", "数据后面加回车")},
        {"CheckBox21", QT_TRANSLATE_NOOP("Orvanta", "数据后面加RSSI")},
    };
    for (int i = 0; i < 5; ++i) {
        QCheckBox* box = makeCheckBox(group, options[i].first, Ui::tr(options[i].second));
        box->setChecked(std::string(options[i].first) == "CheckBox15");
        // Two to a row: the fifth box, i = 4, lands in column 0 of the third option row.
        grid->addWidget(box, row + i / 2, i % 2);
    }
}

void FormatPage::addStateGroup() {
    QGroupBox* group = addGroup("GroupBox34", QString());
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(3);
    grid->setContentsMargins(9, 4, 9, 6);
    grid->addWidget(makeLabel(group, "Label119", Ui::tr("格式设置：   ")), 0, 0);
    grid->addWidget(makeButton(group, "Button24", Ui::tr("设置格式")), 1, 0);
    grid->addWidget(makeButton(group, "Button25", Ui::tr("读取格式")), 2, 0);
    grid->addWidget(makeLabel(group, "Label120", Ui::tr("读卡器状态：      ")), 0, 1);
    grid->addWidget(makeButton(group, "Button27", Ui::tr("主动读卡")), 1, 1);
    grid->addWidget(makeButton(group, "Button28", Ui::tr("被动读卡")), 2, 1);
    // Kept as a member because toggleSound() reads and rewrites its caption.
    sound_ = makeButton(group, "Button64", Ui::tr("关闭声音"));
    grid->addWidget(sound_, 3, 1);
    grid->addWidget(makeLabel(group, "Label121", Ui::tr("恢复出厂：   ")), 0, 2);
    grid->addWidget(makeButton(group, "Button57", Ui::tr("恢复出厂")), 1, 2);
    grid->addWidget(makeLabel(group, "Label124", Ui::tr("读版本号： ")), 2, 2);
    grid->addWidget(makeButton(group, "Button63", Ui::tr("版本号")), 3, 2);

    // The window binds catalogue buttons itself when it opens; the mark leaves this one to the
    // page, so that one click does not run two commands.
    sound_->setProperty(kOwnClick, true);
    connect(sound_, &QPushButton::clicked, this, &FormatPage::toggleSound);

    // A factory reset loses every setting of the reader: asked first.
    QPushButton* reset = findChild<QPushButton*>("Button57");
    reset->setProperty(kOwnClick, true);
    connect(reset, &QPushButton::clicked, this, [this] {
        if (!host().confirm(Ui::tr("恢复出厂设置会把读卡器的全部设置改回出厂值。确定要恢复出厂设置吗？")))
            return;
        runCatalogueButton("Button57");
    });
    // A format read back shows on the page.
    QPushButton* read = findChild<QPushButton*>("Button25");
    read->setProperty(kOwnClick, true);
    connect(read, &QPushButton::clicked, this, [this] {
        // The callback runs on the GUI thread once the outcome has been shown, so it may touch the
        // controls. Any verdict but Success leaves the page's choices as they were.
        runCatalogueButton("Button25", [this](const link::Outcome& outcome) {
            if (outcome.verdict == link::Verdict::Success)
                showFormat(outcome.values);
        });
    });
}

void FormatPage::addHiddenGroups() {
    // The buzzer choice and the address selector are hidden: the buzzer byte is 01 and every
    // frame carries address 00 unless the program picks another item.
    QGroupBox* buzzer = addGroup("GroupBox28", Ui::tr("蜂鸣器 "));
    auto* buzzerRow = new QHBoxLayout(buzzer);
    buzzerRow->addWidget(makeRadioButton(buzzer, "RadioButton18", Ui::tr("大蜂鸣器"), true));
    buzzerRow->addWidget(makeRadioButton(buzzer, "RadioButton20", Ui::tr("小蜂鸣器")));
    // Hidden controls remain children of the page, so they can still be found by name and read.
    buzzer->setVisible(false);

    QGroupBox* group = addGroup("GroupBox1", QString());
    auto* row = new QHBoxLayout(group);
    row->addWidget(makeLabel(group, "setaddLabel", Ui::tr("当前机器ID号：  ")));
    setadd_ = makeDropDownList(group, "setadd", addressItems(), 0);
    row->addWidget(setadd_);
    row->addStretch(1);
    group->setVisible(false);
}

// Follows the path of a catalogue button: look up the command, prepare a job from the controls as
// they are now, queue it. `done` is called only for a queued job; an unknown button name or a
// failed preparation ends without it.
void FormatPage::runCatalogueButton(const char* button, PageDone done) {
    const pages::Command* command = pages::findButton(button);
    if (command == nullptr)
        return;
    // Prepared from the top-level window, not from this page alone, so the command's inputs may
    // stand elsewhere in it. The address is taken now, at the click.
    auto job = prepareCommand(*window(), *command, host().address());
    if (job)
        host().submit(std::move(*job), std::move(done));
    else
        host().showOutcome(link::Outcome::badInput(job.error()));
}

// Takes name and value pairs in any order: "format" picks a radio and perhaps a length, and other
// names are matched against the inputs of set-format. Names that match nothing are passed over,
// and controls not mentioned keep their state.
void FormatPage::showFormat(const std::vector<std::pair<std::string, std::string>>& values) {
    for (const auto& [name, value] : values) {
        if (name == "format") {
            const auto choice = pages::formatSelection(value);
            // A value that stands for no known choice leaves the selected radio alone.
            if (!choice)
                continue;
            if (auto* radio = findChild<QRadioButton*>(QString::fromStdString(choice->radio)))
                radio->setChecked(true);
            // Without a length in the choice, the typed one stays.
            if (!choice->length.empty())
                findChild<QLineEdit*>("Edit64")->setText(QString::fromStdString(choice->length));
            continue;
        }
        // The options carry the names of set-format's inputs; each input names its control.
        for (const pages::Input& input : pages::findVerb("set-format")->inputs) {
            if (input.name != name)
                continue;
            // QAbstractButton covers check boxes and radio buttons alike; an input whose control
            // is of another kind is not found and is skipped.
            if (auto* box = findChild<QAbstractButton*>(QString::fromStdString(input.control)))
                box->setChecked(value == "1");
        }
    }
}

// The caption is the page's only record of the sound state and names what the next click does:
// with "关闭声音" showing, a click submits that command and the button changes to "打开声音".
void FormatPage::toggleSound() {
    // The command goes by the caption's own (Chinese) words, whatever the window's language.
    const bool turnOff = sound_->text() == Ui::tr("关闭声音");
    // Copied into the job, which runs later on the link thread and must not read the widget.
    const std::string caption = turnOff ? "关闭声音" : "打开声音";
    sound_->setText(turnOff ? Ui::tr("打开声音") : Ui::tr("关闭声音"));
    // The caption has already changed: the outcome brings only the log lines.
    host().submit([caption](pages::Context& ctx) {
        link::Outcome outcome = pages::toggleSound(ctx, caption);
        outcome.fields.clear();
        return outcome;
    });
}

}  // namespace orvanta::app
