// The profiles dialog: its controls, saving the pages' values and loading a profile into them.
#include "app/profiles_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/profile_each_run.h"
#include "app/profile_fields.h"
#include "app/save_file.h"
#include "app/ui_text.h"
#include "profiles/profile_check.h"
#include "texts/texts.h"

namespace orvanta::app {
namespace {

// The constructor names the boxes with this, and saveTo and loadFrom find them by it: group
// "Format" gives "CheckBoxProfileFormat".
QString checkName(const ProfileGroup& g) {
    return QStringLiteral("CheckBoxProfile") + g.name;
}

}  // namespace

// Builds the controls from top to bottom and connects them. Qt's parent ownership deletes them
// with the dialog, so the member pointers are plain. The host and root in `links` are references
// and must outlive the dialog.
ProfilesDialog::ProfilesDialog(ProfileLinks links, QWidget* parent)
    : QDialog(parent), links_(std::move(links)) {
    setObjectName("ProfilesDialog");
    setWindowTitle(Ui::tr("配置方案"));
    auto* layout = new QVBoxLayout(this);

    auto* form = new QFormLayout;
    name_ = new QLineEdit(this);
    name_->setObjectName("EditProfileName");
    form->addRow(Ui::tr("方案名称："), name_);
    file_ = new QLabel(Ui::tr("（未保存或载入配置方案）"), this);
    file_->setObjectName("LabelProfileFile");
    form->addRow(Ui::tr("文件："), file_);
    layout->addLayout(form);

    // The groups to save, one per part of the pages.
    auto* groups = new QGroupBox(Ui::tr("保存哪些设置"), this);
    groups->setObjectName("GroupBoxProfileGroups");
    auto* grid = new QGridLayout(groups);
    int at = 0;
    for (const ProfileGroup& g : profileGroups()) {
        auto* box = new QCheckBox(Ui::tr(g.caption), groups);
        box->setObjectName(checkName(g));
        // Wifi and Address start unticked. A ticked Wifi group makes saveTo refuse until a
        // password variable has been entered.
        box->setChecked(std::string(g.name) != "Wifi" && std::string(g.name) != "Address");
        // Three boxes to a row: the fifth, with at = 4, lands in row 1, column 1.
        grid->addWidget(box, at / 3, at % 3);
        ++at;
    }
    readerMode_ = new QComboBox(groups);
    readerMode_->setObjectName("ComboBoxProfileReaderMode");
    // The item's data is the verb itself: saveTo stores it and loadFrom searches for it, so the
    // translated caption can change freely.
    readerMode_->addItem(Ui::tr("主动读卡"), "active-read");
    readerMode_->addItem(Ui::tr("被动读卡"), "passive-read");
    // Placed below the boxes whether or not their last row is full. With nine groups at ends as 9,
    // so the boxes fill rows 0 to 2 and this goes to row 4.
    grid->addWidget(new QLabel(Ui::tr("主动/被动读卡："), groups), at / 3 + 1, 0);
    grid->addWidget(readerMode_, at / 3 + 1, 1);
    wifiVariable_ = new QLineEdit(groups);
    wifiVariable_->setObjectName("EditProfileWifiVariable");
    // Only a hint: text() stays empty until something is typed, and saveTo refuses an empty
    // variable for the Wifi group.
    wifiVariable_->setPlaceholderText("WIFI_PASSWORD");
    grid->addWidget(new QLabel(Ui::tr("WiFi密码的环境变量："), groups), at / 3 + 2, 0);
    grid->addWidget(wifiVariable_, at / 3 + 2, 1);
    auto* note = new QLabel(Ui::tr("WiFi密码不写入配置方案：应用时从这个环境变量读取。"), groups);
    note->setWordWrap(true);
    grid->addWidget(note, at / 3 + 3, 0, 1, 3);
    layout->addWidget(groups);

    auto* actions = new QHBoxLayout;
    // Adds each button to the row as it is made, so the order of the calls is the order on screen.
    // Without setAutoDefault(false), Enter in the name field could press one of them.
    const auto button = [this, actions](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        actions->addWidget(b);
        return b;
    };
    connect(button("ButtonProfileSave", Ui::tr("保存为配置方案...")), &QPushButton::clicked, this,
            [this] {
                const QString path = QFileDialog::getSaveFileName(
                    this, Ui::tr("保存配置方案"), QString(), Ui::tr("配置方案 (*.json)"));
                // The path is empty when the file chooser was cancelled; nothing changes then.
                if (!path.isEmpty())
                    saveTo(path);
            });
    connect(button("ButtonProfileLoad", Ui::tr("载入配置方案...")), &QPushButton::clicked, this,
            [this] {
                const QString path = QFileDialog::getOpenFileName(
                    this, Ui::tr("载入配置方案"), QString(), Ui::tr("配置方案 (*.json)"));
                if (!path.isEmpty())
                    loadFrom(path);
            });
    connect(button("ButtonProfileApply", Ui::tr("应用到当前读卡器")), &QPushButton::clicked, this,
            &ProfilesDialog::applyToReader);
    layout->addLayout(actions);

    problem_ = new QLabel(this);
    problem_->setObjectName("LabelProfileProblem");
    problem_->setWordWrap(true);
    problem_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(problem_);

    // Each reader as it is plugged in.
    auto* each = new QGroupBox(Ui::tr("逐台应用"), this);
    each->setObjectName("GroupBoxProfileEach");
    auto* eachLayout = new QVBoxLayout(each);
    auto* eachButtons = new QHBoxLayout;
    eachStart_ = new QPushButton(Ui::tr("应用到插入的每台读卡器"), each);
    eachStart_->setObjectName("ButtonProfileEachStart");
    eachStop_ = new QPushButton(Ui::tr("停止"), each);
    eachStop_->setObjectName("ButtonProfileEachStop");
    // startEach and stopEach swap the enabled state of these two buttons, so one run at a time can
    // be started from here.
    eachStop_->setEnabled(false);
    again_ = new QCheckBox(Ui::tr("已配置过的读卡器也再配置"), each);
    again_->setObjectName("CheckBoxProfileAgain");
    for (QPushButton* b : {eachStart_, eachStop_}) {
        b->setAutoDefault(false);
        // The whole caption, whatever the look's padding.
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 32);
    }
    eachButtons->addWidget(eachStart_);
    eachButtons->addWidget(eachStop_);
    eachButtons->addWidget(again_);
    eachButtons->addStretch();
    eachLayout->addLayout(eachButtons);
    progress_ = new QLabel(Ui::tr("未开始"), each);
    progress_->setObjectName("LabelProfileProgress");
    progress_->setWordWrap(true);
    eachLayout->addWidget(progress_);
    // The four columns match the order of the cells that showRow fills in.
    table_ = new QTableWidget(0, 4, each);
    table_->setObjectName("TableProfileEach");
    table_->setHorizontalHeaderLabels(
        {Ui::tr("序列号"), Ui::tr("时间"), Ui::tr("结果"), Ui::tr("首个失败的设置")});
    for (int column = 0; column < 3; ++column)
        table_->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    // The last column holds the failed setting or the problem, the longest text, so it takes the
    // width left over.
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->setVisible(false);
    eachLayout->addWidget(table_);
    // The stretch of 1 gives spare height to this group and its table.
    layout->addWidget(each, 1);
    connect(eachStart_, &QPushButton::clicked, this, &ProfilesDialog::startEach);
    connect(eachStop_, &QPushButton::clicked, this, &ProfilesDialog::stopEach);

    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    close->setObjectName("ButtonBoxProfileClose");
    // The Close button has the reject role, and QDialog::reject calls done, whose override here
    // stops a run in progress.
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(close);
    resize(720, 620);
}

// The runs made by startEach are children of the dialog, so Qt deletes them along with it.
ProfilesDialog::~ProfilesDialog() = default;

QString ProfilesDialog::problem() const {
    return problem_->text();
}

// Shares one label with say, so each message replaces the last, and problem() returns whichever
// came later. The colour is what sets a refusal apart.
void ProfilesDialog::refuse(const QString& message) {
    problem_->setStyleSheet("color: #c00000");
    problem_->setText(message);
}

void ProfilesDialog::say(const QString& message) {
    problem_->setStyleSheet(QString());
    problem_->setText(message);
}

// Collects the ticked groups into a local profile, checks it whole, writes it, and only then makes
// it the dialog's current one. Any refusal on the way returns early, so what the apply buttons
// send is still the earlier profile.
bool ProfilesDialog::saveTo(const QString& path) {
    profiles::Profile profile;
    profile.name = name_->text().trimmed().toStdString();
    if (profile.name.empty()) {
        refuse(Ui::tr("方案名称：请填写配置方案的名称"));
        return false;
    }
    const std::string variable = wifiVariable_->text().trimmed().toStdString();
    for (const ProfileGroup& g : profileGroups()) {
        const auto* box = findChild<QCheckBox*>(checkName(g));
        if (box == nullptr || !box->isChecked())
            continue;
        // Checked before the controls are read, because the setting would otherwise carry an empty
        // variable name.
        if (std::string(g.name) == "Wifi" && variable.empty()) {
            refuse(Ui::tr(
                "WiFi密码的环境变量：WiFi密码不保存在配置方案中，请填写保存密码的环境变量名"));
            return false;
        }
        std::vector<std::string> verbs = g.verbs;
        // The group lists both reading modes, but a reader is given one: the verb chosen in the
        // combo box replaces the pair.
        if (std::string(g.name) == "ReaderMode")
            verbs = {readerMode_->currentData().toString().toStdString()};
        for (const std::string& verb : verbs) {
            // The first refused setting ends the save; those already gathered are dropped with the
            // local profile.
            auto setting = settingFromControls(links_.root, verb, links_.host.address(), variable);
            if (!setting) {
                refuse(QString::fromStdString(setting.error()));
                return false;
            }
            profile.settings.push_back(std::move(*setting));
        }
    }
    if (profile.settings.empty()) {
        refuse(Ui::tr("保存哪些设置：请至少选择一组设置"));
        return false;
    }
    // The whole profile as the checker sees it: what loads again, loads.
    if (auto checked = profiles::prepareProfile(
            profile, links_.host.address(), profiles::processEnvironment, profiles::Secrets::Named);
        !checked) {
        refuse(windowRefusal(checked.error()));
        return false;
    }
    if (auto saved = saveWhole(path, profiles::profileText(profile)); !saved) {
        refuse(QString::fromStdString(saved.error()));
        return false;
    }
    // `profile` is moved from here, so the message below reads from profile_.
    profile_ = std::move(profile);
    file_->setText(path);
    // The number counts settings, not groups: the Uhf group alone gives ten.
    QString message = Ui::tr("已保存配置方案“%1”：%2 项设置")
                          .arg(QString::fromStdString(profile_->name))
                          .arg(profile_->settings.size());
    // Passwords stay out of the file: the technician sets these before applying.
    QStringList variables;
    // The "-env" ending is the one settingFromControls adds to inputs kept out of the file; their
    // values are the variable names to list.
    for (const profiles::Setting& setting : profile_->settings)
        for (const auto& [name, value] : setting.inputs)
            if (name.ends_with("-env"))
                variables << QString::fromStdString(value);
    if (!variables.isEmpty())
        message +=
            "\n" +
            Ui::tr("密码不保存在配置方案中；应用前请设置环境变量：%1").arg(variables.join(", "));
    say(message);
    return true;
}

// Reads and checks the file first, then fills the pages, the group boxes and the dialog's fields
// from it. A refused file leaves all of these, and the current profile, as they were.
bool ProfilesDialog::loadFrom(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        refuse(path + Ui::tr("：无法读取（%1）").arg(file.errorString()));
        return false;
    }
    // One byte over the limit is asked for, so an oversized file shows itself without being read
    // whole: a file exactly at the limit passes, one byte more is refused.
    const QByteArray bytes = file.read(profiles::kMaxFileBytes + 1);
    if (bytes.size() > static_cast<qsizetype>(profiles::kMaxFileBytes)) {
        refuse(path + Ui::tr("：文件太大，不是配置方案"));
        return false;
    }
    // Checked whole before any field changes.
    auto prepared = profiles::prepareProfileText(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
        links_.host.address(), profiles::processEnvironment, profiles::Secrets::Named);
    if (!prepared) {
        QString message = windowRefusal(
            text::say("profile.entry-refused", {path.toStdString(), prepared.error()}));
        // What "apply" sends stays the profile checked before, whatever became of its file.
        if (profile_)
            message +=
                "\n" +
                Ui::tr("仍使用之前载入的配置方案“%1”").arg(QString::fromStdString(profile_->name));
        refuse(message);
        return false;
    }
    // Refers into `prepared`, which has to live to the end of the function.
    const profiles::Profile& profile = prepared->profile;
    // Cleared first so that the ticks show the groups of this profile alone. One setting is enough
    // to tick its group, and a later save then writes the whole group from the pages.
    for (const ProfileGroup& g : profileGroups())
        if (auto* box = findChild<QCheckBox*>(checkName(g)))
            box->setChecked(false);
    for (const profiles::Setting& setting : profile.settings) {
        settingIntoControls(links_.root, setting);
        // The box is used without a null test because the constructor makes one for every entry of
        // the table groupOfVerb searches.
        if (const ProfileGroup* g = groupOfVerb(setting.verb))
            findChild<QCheckBox*>(checkName(*g))->setChecked(true);
        // Only the two reading-mode verbs are in the combo box; for other verbs findData gives -1
        // and the choice stays.
        if (const int mode = readerMode_->findData(QString::fromStdString(setting.verb)); mode >= 0)
            readerMode_->setCurrentIndex(mode);
        // Puts the variable's name back in its field, so that saving again does not ask for it. A
        // profile without Wi-Fi leaves the field alone.
        if (const auto env = setting.inputs.find("password-env");
            setting.verb == "wifi-set" && env != setting.inputs.end())
            wifiVariable_->setText(QString::fromStdString(env->second));
    }
    name_->setText(QString::fromStdString(profile.name));
    // Copied, since `profile` belongs to the local result. From here on the apply buttons use this
    // profile.
    profile_ = profile;
    file_->setText(path);
    QString message = Ui::tr("已载入配置方案“%1”：%2 项设置")
                          .arg(QString::fromStdString(profile.name))
                          .arg(profile.settings.size());
    for (const std::string& note : prepared->notes)
        message += "\n" + QString::fromStdString(note);
    say(message);
    return true;
}

}  // namespace orvanta::app
