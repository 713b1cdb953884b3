// The page "前后缀数据输入": its rows are drawn from the command tables they run.
#include "app/pages/prefix_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/pages/controls.h"
#include "app/styles.h"
#include "app/ui_text.h"
#include "pages/baud_codes.h"
#include "pages/uhf_settings.h"

namespace orvanta::app {

namespace {

// A label that takes a second line where its column is narrower than its text: never cut.
QLabel* oneLineLabel(QWidget* parent, const std::string& name, const char* text) {
    // The text arrives as UTF-8 bytes, from the column headers here or from the command tables,
    // and is decoded before the label is made.
    QLabel* label = makeLabel(parent, name.c_str(), QString::fromUtf8(text));
    label->setWordWrap(true);
    return label;
}

}  // namespace

PrefixPage::PrefixPage(PageHost& host, QWidget* parent)
    : PageWidget("TabSheet7", Ui::tr("前后缀数据输入"), host, parent) {
    // The rows come from tables, so another affix row, or another parameter with a plain field,
    // appears without a change here. The order of the calls is the order on the page.
    addAffixGroup();
    addParameterGroup();
}

void PrefixPage::addAffixGroup() {
    QGroupBox* group = addGroup("GroupBox29", Ui::tr("前后缀设置"));
    auto* grid = new QGridLayout(group);
    // Rows close together: both groups, and the row that follows them, fit the page.
    grid->setVerticalSpacing(0);
    // `PageWidget::event` later caps these margins at 8, 4, 8 and 4, so the sides end up as 8
    // while the top stays 2. The vertical spacing of 0 is below its cap and is kept.
    grid->setContentsMargins(9, 2, 9, 4);
    // Four headers for four bytes: each affix row must supply at least four edits and four
    // fallbacks, since the loops below index both from 0 to 3.
    const char* columns[] = {QT_TRANSLATE_NOOP("Orvanta", "第一个字节      "),
                             QT_TRANSLATE_NOOP("Orvanta", "第二个字节      "),
                             QT_TRANSLATE_NOOP("Orvanta", "第三个字节      "),
                             QT_TRANSLATE_NOOP("Orvanta", "第四个字节      ")};
    // Each affix takes two grid rows, headers first and fields under them: the first uses 0 and 1,
    // the next 2 and 3. The header row that is hidden takes up no height.
    int row = 0;
    for (const pages::AffixRow& affix : pages::affixRows()) {
        for (int i = 0; i < 4; ++i) {
            QLabel* header = oneLineLabel(group, std::string(affix.edits[i]) + "Label", columns[i]);
            // The suffix's byte columns are the prefix's: one line of headers serves both.
            header->setVisible(row == 0);
            // Column 0 is left for the affix's own label, so byte `i` stands in column `i + 1` and
            // the button follows in column 5.
            grid->addWidget(header, row, i + 1);
        }
        grid->addWidget(makeLabel(group, (std::string(affix.verb) + "Label").c_str(),
                                  QString::fromUtf8(affix.label) + "：   "),
                        row + 1, 0);
        for (int i = 0; i < 4; ++i) {
            QLineEdit* edit = makeEdit(group, affix.edits[i], affix.fallbacks[i]);
            edit->setFixedWidth(56);
            grid->addWidget(edit, row + 1, i + 1);
        }
        grid->addWidget(makeButton(group, affix.button, QString::fromUtf8(affix.label) + "设置"),
                        row + 1, 5);
        row += 2;
    }
}

void PrefixPage::addParameterGroup() {
    QGroupBox* group = addGroup("GroupBox30", Ui::tr("915M机器信息"));
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(0);
    grid->setContentsMargins(9, 2, 9, 4);
    // Each parameter is one grid row: label in column 0, control in 1, range text in 2, button in
    // 3.
    int row = 0;
    for (const pages::ParameterRow& p : pages::parameterRows()) {
        grid->addWidget(oneLineLabel(group, std::string(p.button) + "Label", p.label), row, 0);
        switch (p.kind) {
            case pages::ParameterKind::Interfaces: {
                // Three on/off pairs, each in a group of its own, one above the other.
                auto* pairs = new QVBoxLayout;
                pairs->setSpacing(0);
                // Names and captions are matched to `interfaceFlags()` by index, so their order
                // must follow that table and it may hold no more than three entries.
                const char* groups[] = {"GroupBox32", "GroupBox31", "GroupBox33"};
                const char* captions[][2] = {
                    {QT_TRANSLATE_NOOP("Orvanta", "串口开"),
                     QT_TRANSLATE_NOOP("Orvanta", "串口关")},
                    {QT_TRANSLATE_NOOP("Orvanta", "韦根开"),
                     QT_TRANSLATE_NOOP("Orvanta", "韦根关")},
                    {QT_TRANSLATE_NOOP("Orvanta", "USB开"), QT_TRANSLATE_NOOP("Orvanta", "USB关")}};
                int i = 0;
                for (const pages::InterfaceFlag& f : pages::interfaceFlags()) {
                    // The separate box is the parent of its two radio buttons, which keeps each
                    // pair exclusive on its own; in a shared parent, only one of the six could be
                    // on.
                    auto* box = new QGroupBox(group);
                    box->setFlat(true);
                    box->setObjectName(groups[i]);
                    auto* line = new QHBoxLayout(box);
                    line->setContentsMargins(2, 0, 2, 0);
                    QRadioButton* on =
                        makeRadioButton(box, f.onRadio, Ui::tr(captions[i][0]), true);
                    line->addWidget(on);
                    line->addWidget(makeRadioButton(box, f.offRadio, Ui::tr(captions[i][1])));
                    // The height is tied to one radio button plus 2 pixels, so the three stacked
                    // boxes cannot stretch with the grid row.
                    box->setFixedHeight(on->sizeHint().height() + 2);
                    pairs->addWidget(box);
                    ++i;
                }
                // The pairs span columns 1 and 2, so a range text for this kind of row would land
                // in the same cells.
                grid->addLayout(pairs, row, 1, 1, 2);
                break;
            }
            case pages::ParameterKind::Baud: {
                QStringList speeds;
                // Only the text of each speed goes into the list; the code paired with it is not
                // stored in the box.
                for (const auto& [text, code] : pages::baudCodes())
                    speeds << QString::fromStdString(text);
                QComboBox* box = makeEditableCombo(group, p.control, speeds, p.fallback);
                box->setToolTip(Ui::tr("待设置的波特率"));
                grid->addWidget(box, row, 1);
                break;
            }
            // Any kind without a case of its own gets this short text field.
            default: {
                QLineEdit* edit = makeEdit(group, p.control, p.fallback);
                edit->setFixedWidth(44);  // two hexadecimal digits
                grid->addWidget(edit, row, 1);
                break;
            }
        }
        // An empty string means no range to show. The pointer is read directly, so it must not be
        // null.
        if (*p.range != '\0') {
            grid->addWidget(oneLineLabel(group, std::string(p.control) + "Range", p.range), row, 2);
        }
        QPushButton* set = makeButton(group, p.button, Ui::tr("设置"));
        set->setFixedWidth(64);  // the labels need the room more than "设置" does
        grid->addWidget(set, row, 3);
        ++row;
    }
    // The two columns of wrapping labels share the spare width equally, while the controls and
    // buttons keep theirs. After the loop, `row` is one past the last parameter, which is where
    // the USB line goes.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    // The USB interface mode switch: to the virtual serial port, over USB HID.
    grid->addWidget(makeLabel(group, "Button71Label", Ui::tr("USB键盘模式切换：  ")), row, 0);
    QLabel* serial = makeLabel(group, "Button71Note", Ui::tr("切换成USB虚拟串口：  "));
    useAccent(*serial, QPalette::WindowText, Accent::Warning);
    // The note spans the control and range columns, so the button lines up with the ones above it.
    grid->addWidget(serial, row, 1, 1, 2);
    grid->addWidget(makeButton(group, "Button71", Ui::tr("设置")), row, 3);
}

}  // namespace orvanta::app
