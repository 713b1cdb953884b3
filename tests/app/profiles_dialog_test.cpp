// The profiles dialog: the pages' values saved and loaded back, applied to the virtual reader,
// applied to each orvanta-sim that starts, and bad profiles refused with nothing sent.
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "app/profile_fields.h"
#include "app/profiles_dialog.h"
#include "ledger/open_ledger.h"
#include "profiles/profile.h"
#include "sim/sim_reader.h"
#include "texts/texts.h"
#include "window_fixture.h"

namespace orvanta::app::test {
namespace {

// Drives the profiles dialog through the main window's own controls, found by object name, and
// checks what comes of it in the saved JSON, the window's log, the simulated reader's state and
// the ledger. SetUp opens the dialog through the window, and the helpers write, parse and look up
// what the tests compare. A refused call returns false and leaves its reason in problem().
// Applying goes on after the call has returned, so the tests wait for a message or a table row
// before they read results. Tests that run the dialog over several readers point XDG_RUNTIME_DIR
// at a folder of their own and put the old value back at the end.
class ProfilesDialogTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        window->showProfiles();
        dialog = window->profilesDialog();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use dialog
        // without checking it for null.
        ASSERT_NE(dialog, nullptr);
    }

    // Only the groups named stay checked.
    void saveOnly(std::initializer_list<const char*> groups) {
        for (auto* box : dialog->findChildren<QCheckBox*>()) {
            // CheckBoxProfileAgain shares the prefix but is left out here, so it keeps whatever
            // state it had.
            if (box->objectName().startsWith("CheckBoxProfile") &&
                box->objectName() != "CheckBoxProfileAgain")
                box->setChecked(false);
        }
        // The names are the endings of the object names: "Wifi" finds CheckBoxProfileWifi. They
        // must match exactly, since the box found is used without a null check.
        for (const char* g : groups)
            dialog->findChild<QCheckBox*>(QString("CheckBoxProfile") + g)->setChecked(true);
    }

    QString path(const char* name) const { return dir.filePath(name); }

    QString write(const char* name, const QByteArray& text) const {
        QFile f(path(name));
        // EXPECT rather than ASSERT, because GoogleTest's fatal checks work only in functions that
        // return void. WriteOnly empties an existing file, so writing the same name twice replaces
        // the text, and f closes before the caller gets the path.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path(name);
    }

    profiles::Profile readProfile(const QString& file) const {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        auto parsed = profiles::parseProfile(f.readAll().toStdString());
        // The message after << is evaluated only when the check fails, so error() is read only
        // when there is one. The caller then gets an empty profile and its own checks fail in
        // turn.
        EXPECT_TRUE(parsed) << parsed.error();
        return parsed ? *parsed : profiles::Profile{};
    }

    std::vector<ledger::ConfigurationRow> records(const std::string& profile) const {
        auto book = ledger::openLedger("");
        EXPECT_TRUE(book) << book.error();
        std::vector<ledger::ConfigurationRow> mine;
        auto all = (*book)->configurations();
        EXPECT_TRUE(all) << all.error();
        // Rows are picked by profile name alone, in the ledger's order, so a test that counts its
        // records needs a profile name no other test applies.
        for (const auto& row : *all)
            if (row.profileName == profile)
                mine.push_back(row);
        return mine;
    }

    QTemporaryDir dir;
    ProfilesDialog* dialog = nullptr;
};

// Looks only at the first setting with this verb. The two marker texts tell a missing input from a
// missing setting: a check for "(absent)" cannot pass merely because the whole setting was left
// out, as that gives "(no wifi-set)".
std::string input(const profiles::Profile& p, const std::string& verb, const std::string& name) {
    for (const auto& s : p.settings)
        if (s.verb == verb)
            return s.inputs.count(name) ? s.inputs.at(name) : "(absent)";
    return "(no " + verb + ")";
}

TEST_F(ProfilesDialogTest, SavesThePagesValuesAndLoadsThemBack) {
    find<QLineEdit>("Edit52")->setText("07");               // rf-power
    find<QRadioButton>("RadioButton14")->setChecked(true);  // format 0A
    find<QLineEdit>("Edit24")->setText("41");
    find<QRadioButton>("RadioButton32")->setChecked(true);  // read mode multi
    find<QLineEdit>("Edit66")->setText("A1 B2 C3 D4");      // its sector password
    find<QLineEdit>("Edit73")->setText("Lot-E");
    find<QLineEdit>("Edit74")->setText("hunter22");
    dialog->findChild<QLineEdit*>("EditProfileName")->setText("east");
    saveOnly({"Format", "Uhf", "Prefix", "ReadMode", "Wifi"});

    // The WiFi password is never saved: without a variable to name, nothing is written.
    EXPECT_FALSE(dialog->saveTo(path("east.json")));
    EXPECT_TRUE(dialog->problem().contains("环境变量")) << dialog->problem().toStdString();
    // The refusal has to come before the file is created, so not even an empty one may be left.
    EXPECT_FALSE(QFile::exists(path("east.json")));
    dialog->findChild<QLineEdit*>("EditProfileWifiVariable")->setText("LOT_E_PW");
    ASSERT_TRUE(dialog->saveTo(path("east.json"))) << dialog->problem().toStdString();

    QFile file(path("east.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // Searches the raw bytes, not the parsed profile, so a password would be found under whatever
    // key it was written.
    EXPECT_FALSE(written.contains("hunter22"));
    EXPECT_FALSE(written.contains("A1 B2 C3 D4"));
    // The saved message names the variables to set before applying.
    for (const char* variable : {"LOT_E_PW", "READ_MODE_PASSWORD"})
        EXPECT_TRUE(dialog->problem().contains(variable)) << dialog->problem().toStdString();
    const profiles::Profile saved = readProfile(path("east.json"));
    EXPECT_EQ(saved.name, "east");
    // The terms follow the groups given to saveOnly: one setting for the format, ten for Uhf, one
    // each for prefix, read mode and WiFi, 14 in all.
    EXPECT_EQ(saved.settings.size(), 1u + 10u + 1u + 1u + 1u);
    EXPECT_EQ(input(saved, "set-format", "format"), "0A");
    EXPECT_EQ(input(saved, "rf-power", "value"), "07");
    EXPECT_EQ(input(saved, "prefix", "byte1"), "41");
    EXPECT_EQ(input(saved, "read-mode", "mode"), "multi");
    EXPECT_EQ(input(saved, "wifi-set", "name"), "Lot-E");
    EXPECT_EQ(input(saved, "wifi-set", "password-env"), "LOT_E_PW");
    EXPECT_EQ(input(saved, "wifi-set", "password"), "(absent)");
    // The test never typed this name: the dialog supplies one for the read mode's password, while
    // for WiFi it refuses to save until a name is given.
    EXPECT_EQ(input(saved, "read-mode", "password-env"), "READ_MODE_PASSWORD");
    EXPECT_EQ(input(saved, "read-mode", "password"), "(absent)");

    // Back into the fields after they changed.
    find<QLineEdit>("Edit52")->setText("02");
    // The fields are moved away from the saved values first, so the checks after loading pass only
    // if loading put them back. The two password fields stay as typed, since the file has no
    // passwords to restore.
    find<QRadioButton>("RadioButton16")->setChecked(true);
    find<QRadioButton>("RadioButton30")->setChecked(true);
    find<QLineEdit>("Edit73")->clear();
    ASSERT_TRUE(dialog->loadFrom(path("east.json"))) << dialog->problem().toStdString();
    EXPECT_EQ(find<QLineEdit>("Edit52")->text(), "07");
    EXPECT_TRUE(find<QRadioButton>("RadioButton14")->isChecked());
    EXPECT_TRUE(find<QRadioButton>("RadioButton32")->isChecked());
    EXPECT_EQ(find<QLineEdit>("Edit73")->text(), "Lot-E");
    EXPECT_EQ(find<QLineEdit>("Edit74")->text(), "hunter22");  // the page's own, untouched
    EXPECT_EQ(find<QLineEdit>("Edit66")->text(), "A1 B2 C3 D4");
    EXPECT_EQ(find<QLineEdit>("EditProfileWifiVariable")->text(), "LOT_E_PW");

    // A value the page's button refuses is refused the same way, naming the field.
    find<QLineEdit>("Edit52")->setText("7x");
    EXPECT_FALSE(dialog->saveTo(path("other.json")));
    EXPECT_TRUE(dialog->problem().contains("射频输出功率")) << dialog->problem().toStdString();
    EXPECT_FALSE(QFile::exists(path("other.json")));
}

TEST_F(ProfilesDialogTest, BadProfilesAreRefusedAndNothingChangesOrIsSent) {
    auto reader = std::make_unique<sim::SimReader>(sim::Family::Uhf);
    // Taken before the move below: the window then owns the reader, and this pointer is the test's
    // way to look at its state.
    sim::SimReader* sim = reader.get();
    window->setReader(std::move(reader));
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"{\"orvanta_profile\": 1, \"name\": \"x\",\n \"settings\": [}", "第 2 行"},
        {R"({"orvanta_profile": 1, "name": "x", "settings": [{"verb": "rf-power", "inputs": {"value": "7x"}}]})",
         "settings[0] (rf-power)"},
        {R"({"orvanta_profile": 1, "name": "x", "settings": [{"verb": "factory-reset", "inputs": {}}]})",
         "settings[0] (factory-reset)"},
        {R"({"orvanta_profile": 1, "name": "x", "settings": [{"verb": "prefix", "inputs": {"colour": "1"}}]})",
         "colour"},
    };
    QTest::qWait(100);  // whatever the new reader brings to the log first
    // The baseline for the end of the test: no load or apply refused in between may add a line to
    // the log.
    const int lines = logLines().size();
    for (const auto& c : cases) {
        // Set anew for each case, so that a load which filled in fields before finding the error
        // would show: the second case would leave 7x here.
        find<QLineEdit>("Edit52")->setText("02");
        EXPECT_FALSE(dialog->loadFrom(write("bad.json", c.text))) << c.text;
        EXPECT_TRUE(dialog->problem().contains(c.says)) << dialog->problem().toStdString();
        // The window names a field by its caption, never by an option or control name.
        EXPECT_FALSE(dialog->problem().contains("--")) << dialog->problem().toStdString();
        EXPECT_EQ(find<QLineEdit>("Edit52")->text(), "02");
    }
    // Loaded, but its WiFi password's variable is not set: applying is refused before sending.
    ASSERT_TRUE(dialog->loadFrom(write(
        "wifi.json",
        R"({"orvanta_profile": 1, "name": "w", "settings": [{"verb": "wifi-set", "inputs": {"name": "n", "password-env": "ORVANTA_TEST_UNSET_PW"}}]})")));
    // Relies on ORVANTA_TEST_UNSET_PW being absent from the environment the tests run in.
    EXPECT_FALSE(dialog->applyToReader());
    EXPECT_TRUE(dialog->problem().contains("环境变量 ORVANTA_TEST_UNSET_PW 未设置"))
        << dialog->problem().toStdString();
    // Its file broken afterwards: refused, and the profile checked before is the one that stays.
    EXPECT_FALSE(dialog->loadFrom(write("wifi.json", "{")));
    EXPECT_TRUE(dialog->problem().contains("“w”")) << dialog->problem().toStdString();
    // Gives anything sent late the time to reach the log before the lines are counted.
    QTest::qWait(100);
    EXPECT_EQ(logLines().size(), lines);
    // Looks at the reader's side as well as the log: had wifi-set gone out, the name would now be
    // "n".
    EXPECT_TRUE(sim->core().with([](sim::ReaderState& s) { return s.settings.wifi.name.empty(); }));
}

// A setting the reader reads back otherwise is named as the window shows it, not as the file does.
TEST_F(ProfilesDialogTest, NamesASettingByItsCaption) {
    // Two of the cases share the verb set-format and differ only in the input, so the caption has
    // to be looked up by both.
    const struct {
        const char* verb;
        const char* input;
        const char* caption;
    } cases[] = {
        {"set-format", "semicolon", "数据前面加 ; 号"},
        {"set-format", "format", "输出格式设置"},
        {"set-address", "new-address", "读卡器地址"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(settingCaption(*window, c.verb, c.input), c.caption) << c.input;
}

TEST_F(ProfilesDialogTest, AppliesToTheVirtualReaderAndRecordsIt) {
    auto reader = std::make_unique<sim::SimReader>(sim::Family::Uhf);
    reader->setLatency(std::chrono::milliseconds(0));
    sim::SimReader* sim = reader.get();
    window->setReader(std::move(reader));
    ASSERT_TRUE(dialog->loadFrom(write("apply.json", R"({"orvanta_profile": 1, "name": "apply-test",
        "settings": [{"verb": "set-format", "inputs": {"format": "0A", "semicolon": "1"}},
                     {"verb": "rf-power", "inputs": {"value": "7"}},
                     {"verb": "prefix", "inputs": {"byte1": "41", "byte2": "42"}},
                     {"verb": "read-mode", "inputs": {"mode": "multi"}}]})")));
    // Counted after loading, so that only the lines added by applying are looked at below.
    const int before = logLines().size();
    ASSERT_TRUE(dialog->applyToReader()) << dialog->problem().toStdString();
    // applyToReader only starts the work. qWaitFor keeps the event loop running until the closing
    // message appears, and gives up after 5 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->problem().contains("已应用"); }, 5000))
        << dialog->problem().toStdString();
    const QStringList added = logLines().mid(before);
    // Each setting logged as its page logs it, then the read-back and the summary.
    EXPECT_GE(added.size(), 6) << added.join("\n").toStdString();
    EXPECT_TRUE(added.last().contains("apply-test")) << added.join("\n").toStdString();
    sim->core().with([](sim::ReaderState& s) {
        EXPECT_EQ(s.settings.format.code, 0x0A);
        EXPECT_EQ(s.settings.uhf.rfPower, 7);
        // The profile gives only byte1 and byte2, read as hex. The last two bytes are not from the
        // file: an input left out does not zero its byte.
        EXPECT_EQ(s.settings.prefix, (link::Bytes{0x41, 0x42, 0x32, 0x33}));
        EXPECT_EQ(s.settings.readMode, sim::ReadMode::ActiveMulti);
    });
    const auto rows = records("apply-test");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].result, "configured");
    EXPECT_EQ(rows[0].readerSerial.size(), 16u);
}

// orvanta-sim serving on TCP with serial number `serial`, in the runtime folder `runtime`.
std::unique_ptr<QProcess> startSim(const QString& runtime, const QString& serial) {
    auto p = std::make_unique<QProcess>();
    auto env = QProcessEnvironment::systemEnvironment();
    // This reaches only the child process. The test must set the same folder in its own
    // environment for the dialog to look there.
    env.insert("XDG_RUNTIME_DIR", runtime);
    p->setProcessEnvironment(env);
    // Port 0 lets the system pick a free port, so several simulators can run at once.
    p->start(ORVANTA_SIM_PROGRAM, {"--tcp", "0", "--serial-number", serial});
    EXPECT_TRUE(p->waitForStarted(5000));
    EXPECT_TRUE(p->waitForReadyRead(5000));  // "tcp 127.0.0.1:PORT": it serves
    return p;
}

TEST_F(ProfilesDialogTest, AppliesToEachReaderPluggedInAndSaysWhichCannotBeKnownAgain) {
    // The readers this test starts, and no one else's.
    QTemporaryDir runtime;
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    // Must come before startEach, and must be the folder handed to startSim.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    ASSERT_TRUE(dialog->loadFrom(write("each.json", R"({"orvanta_profile": 1, "name": "each-test",
        "settings": [{"verb": "rf-power", "inputs": {"value": "5"}},
                     {"verb": "set-format", "inputs": {"format": "0B"}}]})")));
    ASSERT_TRUE(dialog->startEach()) << dialog->problem().toStdString();
    auto* table = dialog->findChild<QTableWidget*>("TableProfileEach");
    const auto rowsReach = [&](int n) {
        return QTest::qWaitFor([&] { return table->rowCount() >= n; }, 15000);
    };
    // Destroying a QProcess kills its program, so the vector keeps every simulator running until
    // the test ends them.
    std::vector<std::unique_ptr<QProcess>> sims;
    // One after another, as they are plugged in; the first again after the others: skipped.
    for (const char* serial : {"11", "22", "11", "none"}) {
        sims.push_back(startSim(runtime.path(), serial));
        // One more row is expected after each start, the skipped reader included: a reader passed
        // over still gets its row.
        ASSERT_TRUE(rowsReach(static_cast<int>(sims.size()))) << serial;
    }
    const auto cell = [&](int row, int column) { return table->item(row, column)->text(); };
    // The serial number given as "11" is shown padded with zeros to 16 digits.
    EXPECT_EQ(cell(0, 0), "0000000000000011");
    EXPECT_EQ(cell(0, 2), "已配置");
    EXPECT_EQ(cell(1, 0), "0000000000000022");
    EXPECT_EQ(cell(1, 2), "已配置");
    EXPECT_EQ(cell(2, 0), "0000000000000011");
    EXPECT_EQ(cell(2, 2), "跳过（已有此配置方案）");
    // No serial number in its answer: configured, recorded as unknown, and said so.
    EXPECT_EQ(cell(3, 0), QString::fromStdString(text::say("profile.serial-none")));
    EXPECT_EQ(cell(3, 2), "已配置");
    const QString warning = QString::fromStdString(text::say("profile.serial-unknown"));
    EXPECT_TRUE(dialog->findChild<QLabel*>("LabelProfileProgress")->text().contains(warning));
    EXPECT_TRUE(logText().contains(warning));
    // Three of the four rows: 11, 22 and the one without a serial number. The second 11 was
    // skipped and does not count.
    EXPECT_TRUE(dialog->findChild<QLabel*>("LabelProfileProgress")->text().contains("已配置 3"));

    const auto rows = records("each-test");
    ASSERT_EQ(rows.size(), 3u);  // the one skipped is not configured again
    EXPECT_EQ(rows[0].readerSerial, "0000000000000011");
    EXPECT_EQ(rows[1].readerSerial, "0000000000000022");
    // The ledger keeps an empty serial number where the table shows a text in its place.
    EXPECT_EQ(rows[2].readerSerial, "");
    for (const auto& r : rows)
        EXPECT_EQ(r.result, "configured");

    // Stopped: a reader that appears now is left alone.
    dialog->findChild<QPushButton*>("ButtonProfileEachStop")->click();
    EXPECT_FALSE(dialog->eachRunning());
    sims.push_back(startSim(runtime.path(), "33"));
    // startSim has already waited for the simulator's first output, so this is extra time for a
    // row to appear wrongly.
    QTest::qWait(300);
    EXPECT_EQ(table->rowCount(), 4);
    for (auto& p : sims) {
        p->terminate();
        p->waitForFinished(5000);
    }
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
}

TEST_F(ProfilesDialogTest, ClosingTheWindowClosesTheDialogAndEndsItsRun) {
    QTemporaryDir runtime;
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    ASSERT_TRUE(dialog->loadFrom(write("close.json", R"({"orvanta_profile": 1, "name": "c",
        "settings": [{"verb": "rf-power", "inputs": {"value": "5"}}]})")));
    window->show();
    ASSERT_TRUE(dialog->startEach());
    // Shows that the dialog was open, so that its being hidden below is the work of close().
    ASSERT_TRUE(dialog->isVisible());
    window->close();
    // The dialog is still used after the window has closed, so closing may hide it but must not
    // delete it. No simulator was started here, so the run has no reader of this test's to work on
    // when it is ended.
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->eachRunning());
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
}

}  // namespace
}  // namespace orvanta::app::test
