// The GS1 choice of the issuing group: form, range, and the reading beside the EPC.
#include "app/pages/gs1_choice.h"

#include <QSettings>

#include "app/pages/gs1_form.h"
#include "app/pages/issuing_controller.h"
#include "app/ui_text.h"
#include "link/codec/gs1_uri.h"
#include "link/codec/hex_text.h"

namespace orvanta::app {
namespace {

// Lets the operator issue from a GS1 range instead of plain EPCs. A click on the box opens the
// form; once accepted, its first EPC goes into Edit54 and its range to setRange, which updates the
// box, the settings and the label together. The three keys below keep the range, so that restore
// can check it again and take it up at the next start. A change of Edit54 refreshes the label
// through showReading.
const char* const kGtinKey = "gs1/gtin";
const char* const kPrefixKey = "gs1/prefix_length";
const char* const kFilterKey = "gs1/filter";

}  // namespace

Gs1Choice::Gs1Choice(QGroupBox& group, QObject* parent)
    : QObject(parent),
      box_(group.findChild<QCheckBox*>("Gs1Choice")),
      reading_(group.findChild<QLabel*>("Gs1Reading")),
      edit54_(group.findChild<QLineEdit*>("Edit54")) {
    // A click opens the form; clearing the box goes back to plain EPCs.
    connect(box_, &QCheckBox::clicked, this, [this](bool on) {
        // The signal is clicked, which setChecked does not emit, so the setChecked calls in this
        // class neither reopen the form nor clear the range.
        if (on)
            openForm();
        else
            setRange(std::nullopt);
    });
    // The range stays as it is while automatic issuing runs.
    auto* auto20 = group.findChild<QCheckBox*>("CheckBox20");
    connect(auto20, &QCheckBox::toggled, box_, [this](bool on) { box_->setEnabled(!on); });
    connect(edit54_, &QLineEdit::textChanged, this, &Gs1Choice::showReading);
    restore();
    // restore sets range_ without touching the label, so the first reading is drawn here.
    showReading();
}

QString Gs1Choice::readingOf(const QString& epcText) {
    const auto epc = link::gs1Reading(link::hexDigits(epcText.toStdString()));
    if (!epc)
        return {};
    QString line = "GS1: " + QString::fromStdString(link::gs1TagUri(*epc));
    if (epc->scheme == link::Gs1Scheme::Sgtin96)
        line += Ui::tr("   序列号 ") + QString::fromStdString(epc->serial);
    return line;
}

void Gs1Choice::openForm() {
    auto* form = new Gs1Form(last_, box_->window());
    form->setAttribute(Qt::WA_DeleteOnClose);
    connect(form, &QDialog::finished, this, [this, form](int result) {
        // Kept on Cancel too, so the next form opens with what was typed.
        last_ = form->text();
        if (result != QDialog::Accepted) {
            // The click has already checked the box; Cancel puts it back to whether a range is
            // held.
            box_->setChecked(range_.has_value());
            return;
        }
        edit54_->setText(QString::fromStdString(form->range().firstEpc));
        setRange(form->range());
    });
    form->open();
}

void Gs1Choice::setRange(std::optional<pages::Gs1Range> range) {
    range_ = std::move(range);
    box_->setChecked(range_.has_value());
    QSettings settings(IssuingController::settingsPath(), QSettings::IniFormat);
    if (range_) {
        settings.setValue(kGtinKey, QString::fromStdString(range_->gtin));
        settings.setValue(kPrefixKey, range_->prefixLength);
        settings.setValue(kFilterKey, range_->filter);
    } else {
        // Removing the group name drops the keys under it, so restore finds no GTIN next time.
        settings.remove("gs1");
    }
    showReading();
}

void Gs1Choice::showReading() {
    QString line = readingOf(edit54_->text());
    if (range_) {
        // While a range is held, an EPC that fails this check shows the error instead of its
        // reading.
        const auto serial = pages::serialInRange(*range_, edit54_->text().toStdString());
        if (!serial)
            line = QString::fromStdString(serial.error());
    }
    reading_->setText(line);
}

void Gs1Choice::restore() {
    QSettings settings(IssuingController::settingsPath(), QSettings::IniFormat);
    if (!settings.contains(kGtinKey))
        return;
    last_ = {settings.value(kGtinKey).toString().toStdString(),
             settings.value(kPrefixKey).toString().toStdString(),
             settings.value(kFilterKey).toString().toStdString(), "0"};
    // The serial goes on from the EPC kept with the issuing position.
    if (auto range = pages::checkGs1Range(last_)) {
        range_ = std::move(*range);
        box_->setChecked(true);
    }
}

}  // namespace orvanta::app
