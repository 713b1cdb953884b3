// Profile settings to and from the pages' controls.
#include "app/profile_fields.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

#include "app/command_binding.h"
#include "app/control_index.h"
#include "app/ui_text.h"
#include "pages/command.h"
#include "pages/format.h"
#include "pages/input_text.h"
#include "pages/read_mode.h"
#include "texts/texts.h"

namespace orvanta::app {
namespace {

// The sound button's caption names what a click does; the file keeps it in Chinese.
constexpr const char* kSoundOff = "关闭声音";
constexpr const char* kSoundOn = "打开声音";

// The button may show its caption in either language, so both are compared, and the file's own
// constant too. Text that matches none of the three counts as sound on.
bool isSoundOff(const std::string& caption) {
    return caption == text::textIn(text::Language::Chinese, "state.sound-off") ||
           caption == text::textIn(text::Language::English, "state.sound-off") ||
           caption == kSoundOff;
}

// The file's value of an input whose control is a group of radio buttons, and back.
std::string fileValue(const std::string& verb, const std::string& input, const std::string& text) {
    // The other inputs of set-format are not radio groups to translate here; they fall through to
    // the last return unchanged.
    if (verb == "set-format" && input == "format") {
        if (text == pages::kCustomFormatRadio)
            return "custom";
        // A choice with an empty code is passed over, so its radio name is returned as it stands
        // instead of an empty format.
        for (const auto& c : pages::formatChoices())
            if (text == c.radio && *c.code != '\0')
                return c.code;
    }
    if (verb == "read-mode" && input == "mode") {
        // findReadMode gets the control's text here and the file's value in radioOf, so both
        // directions depend on it knowing a mode by either.
        if (const pages::ReadModeRow* row = pages::findReadMode(text))
            return row->name;
    }
    // Whatever language the window had, one of two Chinese captions is stored, so the same state
    // gives the same file.
    if (verb == "sound")
        return isSoundOff(text) ? kSoundOff : kSoundOn;
    return text;
}

// The reverse of fileValue, giving the object name that settingIntoControls looks up inside a
// group box. It is not told which input the value belongs to, so it suits only inputs whose
// control is such a group.
std::string radioOf(const std::string& verb, const std::string& value) {
    if (verb == "set-format") {
        if (value == "custom")
            return pages::kCustomFormatRadio;
        for (const auto& c : pages::formatChoices())
            if (value == c.code && *c.code != '\0')
                return c.radio;
    }
    if (verb == "read-mode") {
        if (const pages::ReadModeRow* row = pages::findReadMode(value))
            return row->usbRadio;
    }
    return value;  // a radio button's own name
}

// Checks `radio`, or for off its partner: the other radio button beside it.
void setRadio(QRadioButton& radio, bool on) {
    // Qt ignores setChecked(false) on the checked button of an exclusive group, so turning one off
    // has to go through checking another.
    if (on) {
        radio.setChecked(true);
        return;
    }
    // Direct children only, since radio buttons exclude each other within one parent. The first
    // other button found is taken, which is the right one only where the parent holds a pair; a
    // button on its own stays as it is.
    for (auto* other :
         radio.parentWidget()->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (other != &radio) {
            other->setChecked(true);
            return;
        }
    }
}

}  // namespace

const std::vector<ProfileGroup>& profileGroups() {
    // The order here is the order of the dialog's check boxes and of the settings in a saved file.
    // The dialog compares the names "Wifi", "Address" and "ReaderMode" literally, so renaming one
    // means changing it there too.
    static const std::vector<ProfileGroup> groups{
        {"Format", QT_TRANSLATE_NOOP("Orvanta", "输出格式"), {"set-format"}},
        {"ReaderMode",
         QT_TRANSLATE_NOOP("Orvanta", "主动/被动读卡"),
         {"active-read", "passive-read"}},
        {"Sound", QT_TRANSLATE_NOOP("Orvanta", "声音"), {"sound"}},
        {"Uhf",
         QT_TRANSLATE_NOOP("Orvanta", "UHF参数"),
         {"scan-interval", "repeat-filter", "output-interfaces", "baud-rate", "terminator",
          "wiegand-format", "wiegand-low-width", "wiegand-idle-width", "wiegand-position",
          "rf-power"}},
        {"Prefix", QT_TRANSLATE_NOOP("Orvanta", "前缀"), {"prefix"}},
        {"Suffix", QT_TRANSLATE_NOOP("Orvanta", "后缀"), {"suffix"}},
        {"ReadMode", QT_TRANSLATE_NOOP("Orvanta", "读卡模式"), {"read-mode"}},
        {"Wifi", QT_TRANSLATE_NOOP("Orvanta", "WiFi网络名称"), {"wifi-set"}},
        {"Address", QT_TRANSLATE_NOOP("Orvanta", "读卡器地址"), {"set-address"}},
    };
    return groups;
}

// The pointer leads into the static table and so stays valid for the rest of the run. Both
// "active-read" and "passive-read" lead to the ReaderMode group.
const ProfileGroup* groupOfVerb(const std::string& verb) {
    for (const ProfileGroup& g : profileGroups())
        for (const std::string& v : g.verbs)
            if (v == verb)
                return &g;
    return nullptr;
}

QString windowRefusal(const std::string& message) {
    return QString::fromStdString(
        pages::shownRefusal(message, pages::Audience::Window, [](std::string_view caption) {
            // A string_view need not end in a null, so its length is passed along.
            return translated(QString::fromUtf8(caption.data(), caption.size())).toStdString();
        }));
}

// Tries the input's own control first, then the caption of the verb's group, then the bare "verb
// input". A control that is missing, blank or of a kind without a caption, such as a line edit,
// just moves on to the next choice.
QString settingCaption(const QWidget& root, const std::string& verb, const std::string& input) {
    if (const pages::Command* command = pages::findVerb(verb)) {
        for (const pages::Input& in : command->inputs) {
            if (in.name != input || in.control.empty())
                continue;
            QWidget* w = findControl(root, QString::fromStdString(in.control));
            QString caption;
            if (auto* button = qobject_cast<QAbstractButton*>(w))
                caption = button->text();
            else if (auto* group = qobject_cast<QGroupBox*>(w))
                caption = group->title();
            // The ampersand marks the shortcut letter: "S&ound" becomes "Sound".
            caption.remove('&');
            if (!caption.trimmed().isEmpty())
                return caption.trimmed();
        }
    }
    if (const ProfileGroup* g = groupOfVerb(verb))
        return Ui::tr(g->caption);
    return QString::fromStdString(verb + " " + input);
}

link::Result<profiles::Setting> settingFromControls(const QWidget& root, const std::string& verb,
                                                    const std::string& address,
                                                    const std::string& secretVariable) {
    const pages::Command* command = pages::findVerb(verb);
    if (command == nullptr)
        return link::Error{"unknown verb " + verb};
    const pages::Inputs read = readInputs(root, *command);
    // Converted as the page's button converts them: the same refusal, nothing saved.
    if (auto job = command->prepare(read, address); !job)
        return link::Error{windowRefusal(job.error()).toStdString()};
    // The prepared job is dropped; only its refusal mattered. What is stored comes from the same
    // inputs as were checked, not from a second look at the controls.
    profiles::Setting setting{verb, {}};
    for (const pages::Input& input : command->inputs) {
        // The key gets a suffix and the value is a variable's name: input "password" is stored as
        // "password-env". Only a secret input uses the caller's variable; the others bring their
        // own.
        if (pages::secretInProfile(input)) {
            setting.inputs[input.name + "-env"] =
                input.secret ? secretVariable : input.profileVariable;
            continue;
        }
        setting.inputs[input.name] =
            fileValue(verb, input.name, pages::inputText(read, input.name));
    }
    return setting;
}

namespace {

// A flag that is absent or cannot be read counts as off.
bool isOn(const pages::Inputs& inputs, const std::string& name) {
    const auto on = pages::flagInput(inputs, name);
    return on && *on;
}

}  // namespace

void settingIntoControls(QWidget& root, const profiles::Setting& setting) {
    const pages::Command* command = pages::findVerb(setting.verb);
    if (command == nullptr)
        return;
    // Inputs the profile leaves out get their defaults, so a control does not keep a value from
    // before the load.
    const pages::Inputs inputs = pages::withDefaults(*command, setting.inputs);
    for (const pages::Input& input : command->inputs) {
        if (pages::secretInProfile(input) || input.control.empty())
            continue;
        const std::string value = pages::inputText(inputs, input.name);
        QWidget* w = findControl(root, QString::fromStdString(input.control));
        const QString text = QString::fromStdString(value);
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            edit->setText(text);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // A list that cannot be edited keeps its present choice when the value is not among
            // its entries.
            if (const int at = combo->findText(text); at >= 0)
                combo->setCurrentIndex(at);
            else if (combo->isEditable())
                combo->setEditText(text);
        } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
            // This test must come before the QAbstractButton one: a radio button is also a
            // QAbstractButton, and setChecked(false) there would not turn it off.
            setRadio(*radio, isOn(inputs, input.name));
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            const QString name = QString::fromStdString(radioOf(setting.verb, value));
            // A value without a matching radio button leaves the group's choice unchanged.
            if (auto* chosen = group->findChild<QRadioButton*>(name))
                chosen->setChecked(true);
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (button->isCheckable())
                button->setChecked(isOn(inputs, input.name));
            else  // the sound button: its caption is what the next click does
                button->setText(isSoundOff(value) ? Ui::tr(kSoundOff) : Ui::tr(kSoundOn));
        }
    }
}

}  // namespace orvanta::app
