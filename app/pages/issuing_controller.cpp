// Issuing in the window: attempts, the automatic mode, the record, the kept position.
#include "app/pages/issuing_controller.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>

#include "app/command_binding.h"
#include "app/pages/gs1_choice.h"
#include "app/ui_text.h"
#include "ledger/postgres_link.h"
#include "pages/issuing_record.h"
#include "texts/texts.h"

namespace orvanta::app {
namespace {

const char* const kEpcKey = "issuing/epc";
const char* const kStepKey = "issuing/step";
const char* const kReverseKey = "issuing/reverse";
const char* const kEpcbufKey = "issuing/epcbuf";
const char* const kLedgerKey = "ledger/location";
const char* const kRangeKey = "ledger/range";
const char* const kStationKey = "ledger/station";

QString inDirectory(QStandardPaths::StandardLocation location, const char* name) {
    const QString dir = QStandardPaths::writableLocation(location);
    QDir().mkpath(dir);
    return dir + "/" + name;
}

}  // namespace

IssuingController::IssuingController(QGroupBox& group, PageHost& host, QObject* parent)
    : QObject(parent), group_(group), host_(host) {
    auto* button66 = group_.findChild<QPushButton*>("Button66");
    button66->setProperty(kOwnClick, true);
    connect(button66, &QPushButton::clicked, this, &IssuingController::writeOnce);

    auto* box = group_.findChild<QCheckBox*>("CheckBox20");
    box->setProperty(kOwnClick, true);
    // A locked tag left in the field is said once per run; its repeats are counted.
    host_.addContinuousMode(box, [this](const std::string&) {
        return [job = attemptJob(), repeats = repeats_](pages::Context& ctx) {
            link::Outcome o = job(ctx);
            repeats->fold(o);
            return o;
        };
    });
    connect(box, &QCheckBox::toggled, this, [this, box](bool on) {
        box->setText(on ? Ui::tr("停止发卡") : Ui::tr("自动发卡"));
        if (on) {
            announceRecord();
            repeats_ = std::make_shared<pages::IssuingRepeats>();
        }
    });

    restorePosition();
    // The kept position counts as the range's until anything else shows in Edit54.
    connect(group_.findChild<QLineEdit*>("Edit54"), &QLineEdit::textChanged, this,
            [this](const QString& text) {
                if (text != restored_)
                    restored_.clear();
            });
    // Changes are saved once the window has applied all fields of an outcome.
    saveTimer_.setSingleShot(true);
    connect(&saveTimer_, &QTimer::timeout, this, &IssuingController::savePosition);
    for (const char* name : {"Edit54", "Edit62", "epcbuf"}) {
        connect(group_.findChild<QLineEdit*>(name), &QLineEdit::textChanged, &saveTimer_,
                [this] { saveTimer_.start(0); });
    }
    connect(group_.findChild<QRadioButton*>("reverse"), &QRadioButton::toggled, &saveTimer_,
            [this] { saveTimer_.start(0); });
    QTimer::singleShot(0, this, &IssuingController::showLedger);
}

pages::LedgerChoice IssuingController::ledgerChoice() const {
    QSettings settings(settingsPath(), QSettings::IniFormat);
    pages::LedgerChoice choice;
    choice.location = settings.value(kLedgerKey).toString().toStdString();
    choice.range = settings.value(kRangeKey, "default").toString().toStdString();
    choice.station = settings.value(kStationKey).toString().toStdString();
    // What the window kept before the ledger moves into a new default file.
    if (choice.location.empty())
        choice.legacy = {settingsPath().toStdString(), recordPath().toStdString()};
    return choice;
}

void IssuingController::setLedgerChoice(const pages::LedgerChoice& choice) {
    QSettings settings(settingsPath(), QSettings::IniFormat);
    settings.setValue(kLedgerKey, QString::fromStdString(choice.location));
    settings.setValue(kRangeKey, QString::fromStdString(choice.range));
    settings.setValue(kStationKey, QString::fromStdString(choice.station));
    settings.sync();
    showLedger();
}

void IssuingController::showLedger() {
    const pages::LedgerChoice choice = ledgerChoice();
    if (auto* line = group_.findChild<QLabel*>("LedgerLine")) {
        const QString text = QString::fromStdString(pages::describeChoice(choice));
        line->setText(text);
        line->setToolTip(text);
    }
    if (auto ok = pages::checkLedgerChoice(choice); !ok) {
        host_.appendLog({ok.error()});
        return;
    }
    // A ledger file not made yet has nothing to show: the first attempt makes it.
    const std::string file =
        choice.location.empty() ? ledger::defaultLedgerPath() : choice.location;
    if (!ledger::isConnectionString(file) && !QFile::exists(QString::fromStdString(file)))
        return;
    host_.submit(noted([choice](pages::Context&) { return pages::ledgerState(choice); }));
}

PageJob IssuingController::noted(PageJob job) {
    return [job = std::move(job), shown = shown_](pages::Context& ctx) {
        link::Outcome o = job(ctx);
        if (pages::outcomeValue(o, "ledger") == "used") {
            std::lock_guard lock(shown->mutex);
            shown->next = pages::outcomeValue(o, "next_epc");
        }
        if (pages::outcomeValue(o, "result") == "ledger-lost") {
            // Issuing stops at once, with the reason in a message box.
            o.verdict = link::Verdict::BadInput;
            o.error = o.log.empty() ? "ledger not usable" : o.log.back();
        }
        return o;
    };
}

QString IssuingController::recordPath() {
    return inDirectory(QStandardPaths::AppDataLocation, "issuing-record.csv");
}

QString IssuingController::settingsPath() {
    return inDirectory(QStandardPaths::AppConfigLocation, "issuing.ini");
}

pages::WriteInputs IssuingController::readInputs() const {
    const auto text = [this](const char* name) {
        const auto* edit = group_.findChild<QLineEdit*>(name);
        return edit ? edit->text().toStdString() : std::string();
    };
    pages::WriteInputs in;
    in.epc = text("Edit54");
    in.password = text("Edit63");
    in.step = text("Edit62");
    in.epcbuf = text("epcbuf");
    in.reverse = group_.findChild<QRadioButton*>("reverse")->isChecked();
    // "写后锁定EPC": its two companions count only while it is checked.
    const auto* lock = group_.findChild<QCheckBox*>("CheckBoxLockEpc");
    if (lock && lock->isChecked()) {
        in.lock = "epc";
        in.lockPasswords = group_.findChild<QCheckBox*>("CheckBoxLockPasswords")->isChecked();
        in.newAccess = text("EditLockNewAccess");
    }
    return in;
}

PageJob IssuingController::attemptJob() {
    const pages::WriteInputs inputs = readInputs();
    // Edit54 as the ledger showed it continues the range, and so does the position the window
    // kept from its last run while Edit54 still shows it (it may be a number a killed run left
    // pending, which the ledger now holds as unknown); anything else was typed. Decided when the
    // attempt runs, for the ledger's state asked for at the start may still be on its way at the
    // click; a range the ledger does not hold yet starts at the EPC shown.
    pages::WriteInputs continuing = inputs;
    continuing.epc.clear();
    PageJob typed = preparedAttempt(inputs);
    PageJob continued = preparedAttempt(continuing);
    const bool kept = !restored_.isEmpty() && restored_.toStdString() == inputs.epc;
    return noted([typed, continued, shown = shown_, epc = inputs.epc, kept](pages::Context& ctx) {
        bool continues = false;
        {
            std::lock_guard lock(shown->mutex);
            continues = !shown->next.empty() && (kept || pages::sameEpc(shown->next, epc));
        }
        return continues ? continued(ctx) : typed(ctx);
    });
}

PageJob IssuingController::preparedAttempt(const pages::WriteInputs& inputs) {
    pages::IssuingSinks sinks;
    const pages::RecordFile record(recordPath().toStdString());
    sinks.record = [record](const pages::AttemptRecord& r) { return record.append(r); };
    sinks.position = [path = settingsPath()](const std::string& next, const std::string& epcbuf) {
        // On the link thread, with a settings object of its own.
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(kEpcKey, QString::fromStdString(next));
        settings.setValue(kEpcbufKey, QString::fromStdString(epcbuf));
        settings.sync();
    };
    // A GS1 range is a ledger range of SGTIN-96 serials.
    auto job =
        gs1_ && gs1_->range()
            ? pages::prepareGs1Write(inputs, *gs1_->range(), host_.address(), std::move(sinks),
                                     ledgerChoice())
            : pages::prepareWriteEpc(inputs, host_.address(), std::move(sinks), ledgerChoice());
    if (job)
        return std::move(*job);
    return [message = job.error()](pages::Context&) { return link::Outcome::badInput(message); };
}

void IssuingController::writeOnce() {
    const PageJob job = attemptJob();
    announceRecord();
    host_.submit(job);
}

void IssuingController::announceRecord() {
    if (announced_)
        return;
    announced_ = true;
    host_.appendLog(
        {text::say("issuing.record-file", {QDir::toNativeSeparators(recordPath()).toStdString()})});
}

void IssuingController::restorePosition() {
    QSettings settings(settingsPath(), QSettings::IniFormat);
    if (!settings.contains(kEpcKey))
        return;
    const QString epc = settings.value(kEpcKey).toString();
    const QString step = settings.value(kStepKey, "1").toString();
    const bool reverse = settings.value(kReverseKey, false).toBool();
    const QString epcbuf = settings.value(kEpcbufKey, pages::kEpcbufStart).toString();
    group_.findChild<QLineEdit*>("Edit54")->setText(epc);
    restored_ = epc;
    group_.findChild<QLineEdit*>("Edit62")->setText(step);
    group_.findChild<QRadioButton*>(reverse ? "reverse" : "Forward")->setChecked(true);
    group_.findChild<QLineEdit*>("epcbuf")->setText(epcbuf);
    // Said once, when a reader that may issue UHF tags goes live (after the line naming it).
    restoredLine_ = text::say(reverse ? "issuing.restored-down" : "issuing.restored-up",
                              {epc.toStdString(), step.toStdString(), epcbuf.toStdString()});
    host_.watchReaders([this](ReaderKind kind) {
        if (restoredLine_.empty() || kind == ReaderKind::None || kind == ReaderKind::Hf)
            return;
        QTimer::singleShot(0, this,
                           [this, line = std::move(restoredLine_)] { host_.appendLog({line}); });
        restoredLine_.clear();
    });
}

void IssuingController::savePosition() {
    QSettings settings(settingsPath(), QSettings::IniFormat);
    settings.setValue(kEpcKey, group_.findChild<QLineEdit*>("Edit54")->text());
    settings.setValue(kStepKey, group_.findChild<QLineEdit*>("Edit62")->text());
    settings.setValue(kReverseKey, group_.findChild<QRadioButton*>("reverse")->isChecked());
    settings.setValue(kEpcbufKey, group_.findChild<QLineEdit*>("epcbuf")->text());
    settings.sync();
}

}  // namespace orvanta::app
