// Control makers: create, name, fill.
#include "app/pages/controls.h"

#include "app/ui_text.h"
#include "link/codec/secret.h"

namespace orvanta::app {

namespace {
// Builds named widgets for the pages: a maker constructs the control under the given parent, which
// then owns it, passes it through this helper for its object name, fills it and returns it. The
// helper hands back the widget's own type, so a maker can go on with that type's setters. Captions
// go through translated(), while edit texts and list items are put in as given. Two private
// subclasses adjust only measurements: one label leaves trailing blanks out of its size hints, one
// edit refits its font.
template <class W>
W* named(W* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}
}  // namespace

namespace {

// A label whose trailing blanks, kept in its text, take no room in a layout: they only spaced the
// fields of a fixed-size form.
class PaddedLabel : public QLabel {
public:
    using QLabel::QLabel;
    QSize sizeHint() const override { return trimmed(QLabel::sizeHint()); }
    QSize minimumSizeHint() const override { return trimmed(QLabel::minimumSizeHint()); }

private:
    QSize trimmed(QSize size) const {
        // A wrapped label's width is not that of its text on one line, so the subtraction below
        // would not hold for it.
        if (wordWrap())
            return size;
        QString shown = text();
        while (shown.endsWith(' '))
            shown.chop(1);
        const QFontMetrics metrics = fontMetrics();
        // Only the blanks' share is taken off, so margins and indent stay in the hint: a text 60
        // pixels wide that measures 48 without its blanks makes the hint 12 narrower.
        size.rwidth() -= metrics.horizontalAdvance(text()) - metrics.horizontalAdvance(shown);
        return size;
    }
};

// An edit in large print whose print shrinks as far as needed to show its whole text.
class FittingEdit : public QLineEdit {
public:
    FittingEdit(const QString& text, int pixelSize, QWidget* parent)
        : QLineEdit(text, parent), largest_(pixelSize) {
        connect(this, &QLineEdit::textChanged, this, [this] { fit(); });
        // The base constructor set the text before the connection existed, so the first fit has to
        // be called by hand.
        fit();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLineEdit::resizeEvent(event);
        fit();
    }

private:
    void fit() {
        // Room for the text inside the frame and the edit's own margins.
        const int room = width() - 14;
        QFont f = font();
        int size = largest_;
        // The search restarts from the largest size each time, so the print grows again when the
        // text gets shorter or the edit wider. Size 10 is the floor and is taken unmeasured; a
        // longer text then scrolls as in a plain edit.
        for (; size > 10; --size) {
            f.setPixelSize(size);
            if (QFontMetrics(f).horizontalAdvance(text()) <= room)
                break;
        }
        if (font().pixelSize() != size) {
            // Needed when the loop ran out: f then still holds 11 while size is 10.
            f.setPixelSize(size);
            setFont(f);
        }
    }

    int largest_;
};

}  // namespace

QLineEdit* makeLargeEdit(QWidget* parent, const char* name, const QString& text, int pixelSize) {
    auto* edit = named(new FittingEdit(text, pixelSize, parent), name);
    // As high as its largest print, whatever the print shows now.
    QFont largest = edit->font();
    // The constructor may already have shrunk the edit's font, so the full size is set again on
    // this copy.
    largest.setPixelSize(pixelSize);
    edit->setMinimumHeight(QFontMetrics(largest).height() + 10);
    return edit;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text) {
    return named(new PaddedLabel(translated(text), parent), name);
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption) {
    return named(new QPushButton(translated(caption), parent), name);
}

QLineEdit* makeEdit(QWidget* parent, const char* name, const QString& text) {
    return named(new QLineEdit(text, parent), name);
}

QLineEdit* makePasswordEdit(QWidget* parent, const char* name) {
    QLineEdit* edit = makeEdit(parent, name, QString());
    edit->setEchoMode(QLineEdit::Password);
    // Clearing the edit makes no call and takes nothing back; each change to a non-empty text
    // calls again.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [](const QString& text) {
        if (!text.isEmpty())
            link::holdSecretsUntilExit();
    });
    return edit;
}

QCheckBox* makeCheckBox(QWidget* parent, const char* name, const QString& caption) {
    return named(new QCheckBox(translated(caption), parent), name);
}

QRadioButton* makeRadioButton(QWidget* parent, const char* name, const QString& caption,
                              bool checked) {
    auto* button = named(new QRadioButton(translated(caption), parent), name);
    button->setChecked(checked);
    return button;
}

QComboBox* makeDropDownList(QWidget* parent, const char* name, const QStringList& items,
                            int selected) {
    auto* box = named(new QComboBox(parent), name);
    box->setEditable(false);
    box->addItems(items);
    // Qt selects the first item when items are added to an empty box, so "none" must be set
    // explicitly. An index past the end also becomes -1, as does 0 with no items.
    box->setCurrentIndex(selected < box->count() ? selected : -1);
    return box;
}

QListWidget* makeListBox(QWidget* parent, const char* name, const QStringList& items, int selected,
                         int visibleRows) {
    auto* list = named(new QListWidget(parent), name);
    list->addItems(items);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setCurrentRow(selected < list->count() ? selected : -1);
    // An empty list has no row to measure and reports -1; 16 pixels stand in.
    const int rowHeight = list->sizeHintForRow(0) > 0 ? list->sizeHintForRow(0) : 16;
    list->setFixedHeight(rowHeight * visibleRows + 2 * list->frameWidth() + 2);
    return list;
}

QComboBox* makeEditableCombo(QWidget* parent, const char* name, const QStringList& items,
                             const QString& text) {
    auto* box = named(new QComboBox(parent), name);
    box->setEditable(true);
    // Otherwise Enter would add the typed text to the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    // Set after the items, because adding them selects the first one and puts its text in the
    // edit.
    box->setEditText(text);
    return box;
}

}  // namespace orvanta::app
