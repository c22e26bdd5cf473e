#include "runtime/qt/QtWindow.h"

#include "runtime/qt/QtCanvas.h"
#include "runtime/qt/QtComboRows.h"
#include "runtime/qt/QtRichText.h"
#include "runtime/values/Picture.h"
#include "runtime/window/MouseWheel.h"
#include "runtime/window/Runtime.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace tvx::win {

namespace {

// A line entry over a text picture (@sN), whose values come padded to the picture's width.
constexpr char PaddedText[] = "tvxPaddedText";

// Fields whose prompt stands in the form's left column.
bool inForm(const ControlDesc& c)
{
    return c.isField() && c.type != ControlType::Check && c.type != ControlType::Text &&
           c.type != ControlType::Radio;
}

// A list of one page: it asks for room for its rows (a page of twenty unless the description
// says how many it shows) and its columns, so that a list window opens at a useful size rather
// than at its smallest layout.
class PageList : public QTreeWidget {
public:
    static constexpr int PageRows = 20;
    PageList(int rows, QWidget* parent) : QTreeWidget(parent), rows_(rows > 0 ? rows : PageRows) {}
    QSize sizeHint() const override
    {
        int width = 2 * frameWidth();
        for (int i = 0; i < columnCount(); ++i)
            width += columnWidth(i);
        const int row = fontMetrics().height() + 6;
        return {std::max(width, 300),
                header()->sizeHint().height() + rows_ * row + 2 * frameWidth()};
    }

private:
    int rows_;
};

// The sort a list's header shows (Prop::Sort), kept on the header.
constexpr char SortShown[] = "tvxSort";

// How long the typing in a live entry pauses before its text is sent.
constexpr int LivePause = 300; // milliseconds

// Shows the sort arrow of column `sort` (from 1, negative descending) or none for 0.
void showSort(QHeaderView* header, int sort)
{
    header->setProperty(SortShown, sort);
    header->setSortIndicatorShown(sort != 0);
    header->setSortIndicator(sort == 0 ? -1 : std::abs(sort) - 1,
                             sort < 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// The text colour of a highlighted cell, where the procedure gave one.
constexpr int SelectedColourRole = Qt::UserRole + 1;

// Paints a highlighted cell's text in the row's own selected colour; cells without one keep the
// style's highlighted text.
class RowColours : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (const QVariant c = index.data(SelectedColourRole); c.isValid())
            option->palette.setColor(QPalette::HighlightedText, c.value<QColor>());
    }
};

// True for a column whose cells show numbers, dates or patterns: they stand right-aligned.
bool numericPicture(const QString& picture)
{
    const Picture* p = picture.isEmpty() ? nullptr : Picture::cached(picture);
    return p && p->isNumeric();
}

// A cell's text without the blanks that pad it to its picture's width: padding would make a
// short or empty text look cut off ("…") in a narrower column. Numeric cells lose the leading
// blanks too, as the column aligns them.
QString cellText(QStringView text, bool numeric)
{
    if (numeric)
        return text.trimmed().toString();
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end).toString();
}

// A control placed in the row of the field before it, not on a row of its own: a prompt (a
// unit: "%", "dnů"), a field without a prompt (a number after its year, prices in three
// currencies) or a static text whose text the procedure fills in later (a unit, a currency).
bool followsField(const ControlDesc& c)
{
    return c.type == ControlType::Prompt ||
           (c.text.isEmpty() && (c.type == ControlType::StaticText || inForm(c)));
}

} // namespace

namespace {

// An image control shows its picture file shrunk to fit a preview of at most 240×120 pixels
// (never enlarged); a file that cannot be read leaves the control empty.
void showImage(QLabel* label, const QString& file)
{
    QPixmap picture(file);
    if (!picture.isNull() && (picture.width() > 240 || picture.height() > 120))
        picture = picture.scaled(240, 120, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    label->setPixmap(picture);
}

bool isOn(const QString& v)
{
    return !(v.isEmpty() || v == u"0");
}

} // namespace

QIcon QtWindow::icon(const QString& name)
{
    if (name.isEmpty())
        return {};
    static const std::map<QString, QString> names = {
        {QStringLiteral("addressbook"), QStringLiteral("x-office-address-book")},
        {QStringLiteral("help"), QStringLiteral("help-browser")},
        {QStringLiteral("print"), QStringLiteral("document-print")},
        {QStringLiteral("exit"), QStringLiteral("application-exit")},
        {QStringLiteral("save"), QStringLiteral("document-save")},
        {QStringLiteral("pages"), QStringLiteral("document-page-setup")},
        {QStringLiteral("zoom"), QStringLiteral("zoom-in")},
        {QStringLiteral("insert"), QStringLiteral("list-add")},
        {QStringLiteral("delete"), QStringLiteral("list-remove")},
        {QStringLiteral("ok"), QStringLiteral("dialog-ok")},
        {QStringLiteral("cancel"), QStringLiteral("dialog-cancel")},
        {QStringLiteral("stop"), QStringLiteral("dialog-error")},
        {QStringLiteral("warning2"), QStringLiteral("dialog-warning")},
        {QStringLiteral("inform"), QStringLiteral("dialog-information")},
        {QStringLiteral("question"), QStringLiteral("dialog-question")},
    };
    const QString base = QFileInfo(name).completeBaseName().toLower();
    // The program's own icons lie beside it as SVG files.
    const QString own =
        QCoreApplication::applicationDirPath() + QStringLiteral("/icons/") + base + u".svg";
    if (QFile::exists(own))
        return QIcon(own);
    const auto it = names.find(base);
    return QIcon::fromTheme(it != names.end() ? it->second : base);
}

int QtWindow::keyCode(int qtKey, Qt::KeyboardModifiers mods)
{
    int base = KeyNone;
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        base = 'A' + (qtKey - Qt::Key_A);
    else if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        base = '0' + (qtKey - Qt::Key_0);
    else if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        base = KeyF1 + (qtKey - Qt::Key_F1);
    else {
        static const std::map<int, int> keys = {
            {Qt::Key_Insert, KeyInsert},
            {Qt::Key_Delete, KeyDelete},
            {Qt::Key_Return, KeyEnter},
            {Qt::Key_Enter, KeyEnter},
            {Qt::Key_Escape, KeyEsc},
            {Qt::Key_Tab, KeyTab},
            {Qt::Key_Up, KeyUp},
            {Qt::Key_Down, KeyDown},
            {Qt::Key_PageUp, KeyPgUp},
            {Qt::Key_PageDown, KeyPgDn},
            {Qt::Key_Home, KeyHome},
            {Qt::Key_End, KeyEnd},
            {Qt::Key_Left, KeyLeft},
            {Qt::Key_Right, KeyRight},
            {Qt::Key_Space, KeySpace},
            {Qt::Key_Apostrophe, KeyQuote},
            {Qt::Key_Backspace, KeyBackspace},
        };
        const auto it = keys.find(qtKey);
        if (it == keys.end())
            return KeyNone;
        base = it->second;
    }
    if (mods & Qt::ShiftModifier)
        base += KeyShift;
    if (mods & Qt::ControlModifier)
        base += KeyCtrl;
    if (mods & Qt::AltModifier)
        base += KeyAlt;
    return base;
}

QtWindow::QtWindow(int h, int t, const WindowDesc& d) : handle(h), thread(t), desc(d) {}

QWidget* QtWindow::buildContent()
{
    content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    fill(content, layout, desc.root);
    if (!expands_)
        layout->addStretch(1); // controls stay at the top unless a canvas takes the room
    watch(content);
    return content;
}

// Lays out a container's children: form rows, button rows and full-width blocks in order.
void QtWindow::fill(QWidget* parent, QLayout* layout, const ControlDesc& container)
{
    auto* box = static_cast<QBoxLayout*>(layout);
    QFormLayout* form = nullptr;
    QHBoxLayout* buttons = nullptr;
    QHBoxLayout* columns = nullptr;      // the groups of a container laid out in columns
    QHBoxLayout* row = nullptr;          // the field row that controls after a field join
    QHBoxLayout* lastFieldRow = nullptr; // the row of the form's last field
    for (auto at = container.children.begin(); at != container.children.end(); ++at) {
        const ControlDesc& c = *at;
        if (c.type == ControlType::Tab)
            continue; // pages are built by their sheet
        QWidget* w = make(c, parent);
        // A single button right after a field is the field's own (a calendar, a pick from a
        // list); two or more form a row of the window's buttons.
        const auto next = std::next(at);
        const bool ownButton = c.type == ControlType::Button && (next == container.children.end() ||
                                                                 next->type != ControlType::Button);
        if (row && (followsField(c) || ownButton)) {
            join(row, w);
            continue;
        }
        row = nullptr;
        if (c.type == ControlType::Group && container.has(FlagColumns)) {
            form = nullptr;
            buttons = nullptr;
            if (!columns) {
                columns = new QHBoxLayout;
                box->addLayout(columns);
            }
            columns->addWidget(w, 0, Qt::AlignTop);
            continue;
        }
        columns = nullptr;
        if (c.type == ControlType::Button) {
            form = nullptr;
            if (!buttons) {
                buttons = new QHBoxLayout;
                buttons->addStretch(1);
                box->addLayout(buttons);
            }
            buttons->addWidget(w);
            continue;
        }
        buttons = nullptr;
        if (inForm(c) && c.has(FlagBeside) && form && lastFieldRow) {
            // The field joins the row of the field before it, right of it.
            lastFieldRow->addWidget(w, 1);
            continue;
        }
        if (inForm(c)) {
            if (!form) {
                form = new QFormLayout;
                box->addLayout(form);
            }
            auto* prompt = new QLabel(c.text, parent);
            prompt->setBuddy(w);
            prompts_[c.id] = prompt;
            auto* fieldRow = new QHBoxLayout;
            fieldRow->setContentsMargins(0, 0, 0, 0);
            join(fieldRow, w);
            form->addRow(prompt, fieldRow);
            lastFieldRow = fieldRow;
            prompt->setVisible(!c.has(FlagHidden));
            // Fields without a prompt of their own stack, each in a row of its own.
            row = c.text.isEmpty() ? nullptr : fieldRow;
            continue;
        }
        form = nullptr;
        if (c.type == ControlType::Canvas)
            expands_ = true;
        box->addWidget(w, c.type == ControlType::Canvas ? 1 : 0); // pages take the room
    }
}

// Adds a control to a field row. Controls of a fixed width (numbers, dates, units) keep it, so
// that a unit stands right beside its number; the first control that can grow takes the
// row's spare room, and without one a stretch at the row's end holds the rest.
void QtWindow::join(QHBoxLayout* row, QWidget* w)
{
    const bool grows = w->maximumWidth() == QWIDGETSIZE_MAX && !qobject_cast<QLabel*>(w) &&
                       !qobject_cast<QPushButton*>(w);
    if (row->count() > 0 && row->itemAt(row->count() - 1)->spacerItem())
        delete row->takeAt(row->count() - 1);
    row->addWidget(w, grows ? 1 : 0);
    bool anyGrows = false;
    for (int i = 0; i < row->count(); ++i)
        anyGrows = anyGrows || row->stretch(i) > 0;
    if (!anyGrows)
        row->addStretch(1);
}

QWidget* QtWindow::make(const ControlDesc& c, QWidget* parent)
{
    QWidget* w = nullptr;
    switch (c.type) {
    case ControlType::Prompt:
    case ControlType::StaticText:
        w = new QLabel(c.text, parent);
        break;
    case ControlType::Entry: {
        auto* e = new QLineEdit(parent);
        if (c.picture.startsWith(u"@s", Qt::CaseInsensitive)) {
            e->setProperty(PaddedText, true);
            const int chars = c.picture.mid(2).toInt();
            e->setMaxLength(chars > 0 ? chars : 32767);
            // Room for the text's usual length: a long name is not read through a slit.
            if (chars > 0)
                e->setMinimumWidth(e->fontMetrics().averageCharWidth() * std::min(chars, 30) + 12);
        }
        // A number, date or pattern has a fixed width: the entry is no wider than its picture
        // shows, not as wide as the window, so that a unit beside it stays close. (It may
        // still narrow where groups stand side by side.)
        if (const Picture* p = c.picture.isEmpty() ? nullptr : Picture::cached(c.picture);
            p && p->isNumeric())
            e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QString(p->width() + 2, u'0')) +
                               12);
        if (c.has(FlagPassword))
            e->setEchoMode(QLineEdit::Password);
        w = e;
        break;
    }
    case ControlType::Text: {
        if (c.picture == QStringView(QtRichText::Picture)) {
            auto* r = new QtRichText(c.text, parent, c.items);
            controls_[c.id] = r;
            byWidget_[r->editor()] = &c;
            r->editor()->installEventFilter(this);
            w = r;
            break;
        }
        auto* g = new QGroupBox(c.text, parent);
        auto* t = new QPlainTextEdit(g);
        (new QVBoxLayout(g))->addWidget(t);
        controls_[c.id] = t;
        byWidget_[t] = &c;
        wire(c, t);
        t->installEventFilter(this);
        w = g;
        break;
    }
    case ControlType::Spin: {
        auto* s = new QSpinBox(parent);
        s->setRange(c.low < c.high ? c.low : -999999999, c.low < c.high ? c.high : 999999999);
        w = s;
        break;
    }
    case ControlType::Check:
        w = new QCheckBox(c.text, parent);
        break;
    case ControlType::Radio: {
        auto* g = new QGroupBox(c.text, parent);
        auto* l = new QHBoxLayout(g);
        for (const QString& item : c.items)
            l->addWidget(new QRadioButton(item, g));
        w = g;
        break;
    }
    case ControlType::DropList:
    case ControlType::DropCombo: {
        auto* b = new QComboBox(parent);
        b->setEditable(c.type == ControlType::DropCombo);
        setComboColumns(b, c.columns);
        setComboItems(b, c.items);
        b->setCurrentIndex(-1);
        w = b;
        break;
    }
    case ControlType::List: {
        // The list shows one page; beside it a scroll bar whose thumb the procedure places.
        auto* box = new QWidget(parent);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto* l = new PageList(c.rows, box);
        if (c.rows > 0) // a list of a few fixed rows (a legend) keeps its height
            box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
        l->setRootIsDecorated(false);
        l->setItemDelegate(new RowColours(l));
        l->setUniformRowHeights(true);
        l->setAllColumnsShowFocus(true);
        l->setContextMenuPolicy(Qt::CustomContextMenu);
        l->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QStringList titles;
        for (const ColumnDesc& col : c.columns)
            titles.append(col.title);
        l->setHeaderLabels(titles);
        for (int i = 0; i < int(c.columns.size()); ++i)
            if (numericPicture(c.columns[size_t(i)].picture))
                l->headerItem()->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
        const QStringList widths = columnWidths(c.id);
        for (int i = 0; i < int(c.columns.size()); ++i) {
            const int chars = c.columns[size_t(i)].width;
            const int remembered = widths.value(i).toInt();
            if (remembered > 0)
                l->setColumnWidth(i, remembered);
            else if (chars > 0)
                l->setColumnWidth(i, l->fontMetrics().horizontalAdvance(u'0') * (chars + 2));
        }
        auto* thumb = new QScrollBar(Qt::Vertical, box);
        thumb->setRange(0, 100);
        thumb->setPageStep(10);
        thumb->setObjectName(QStringLiteral("thumb"));
        row->addWidget(l, 1);
        row->addWidget(thumb);
        connect(thumb, &QScrollBar::actionTriggered, this, [this, thumb, id = c.id](int action) {
            if (updating_)
                return;
            switch (action) {
            case QAbstractSlider::SliderSingleStepAdd:
                post(EvScrollDown, id);
                break;
            case QAbstractSlider::SliderSingleStepSub:
                post(EvScrollUp, id);
                break;
            case QAbstractSlider::SliderPageStepAdd:
                post(EvPageDown, id);
                break;
            case QAbstractSlider::SliderPageStepSub:
                post(EvPageUp, id);
                break;
            case QAbstractSlider::SliderToMinimum:
                post(EvScrollTop, id);
                break;
            case QAbstractSlider::SliderToMaximum:
                post(EvScrollBottom, id);
                break;
            default:
                break;
            }
            // The procedure puts the thumb where the page now stands.
            if (action != QAbstractSlider::SliderMove)
                thumb->setSliderPosition(thumb->value());
        });
        connect(thumb, &QScrollBar::sliderReleased, this, [this, thumb, id = c.id] {
            post(EvScrollDrag, id, QString::number(thumb->sliderPosition()));
        });
        connect(l->header(), &QHeaderView::sectionResized, this,
                [this, l, id = c.id] { rememberColumnWidths(id, l); });
        // A click on a header goes to the procedure, which sorts the records itself (the
        // widget holds only the page). The arrow shows the procedure's sort (Prop::Sort), not
        // the header's own guess: the header turns it at a click, so it is put back until the
        // procedure answers.
        l->header()->setSectionsClickable(true);
        showSort(l->header(), 0);
        connect(l->header(), &QHeaderView::sectionClicked, this,
                [this, header = l->header(), id = c.id](int section) {
                    showSort(header, header->property(SortShown).toInt());
                    post(EvHeaderClicked, id, QString::number(section + 1));
                });
        l->viewport()->installEventFilter(this);
        byWidget_[l->viewport()] = &c;
        w = l;
        controls_[c.id] = l;
        byWidget_[l] = &c;
        wire(c, l);
        l->installEventFilter(this);
        l->setToolTip(c.tip);
        w = box;
        break;
    }
    case ControlType::Button: {
        // A button without a text whose icon is missing would be a blank square: it shows its
        // tip instead.
        const QIcon picture = QtWindow::icon(c.icon);
        auto* b =
            new QPushButton(picture, c.text.isEmpty() && picture.isNull() ? c.tip : c.text, parent);
        b->setDefault(c.has(FlagDefault));
        b->setAutoDefault(false);
        w = b;
        break;
    }
    case ControlType::Sheet: {
        auto* tabs = new QTabWidget(parent);
        for (const ControlDesc& tab : c.children) {
            auto* page = new QWidget(tabs);
            auto* l = new QVBoxLayout(page);
            fill(page, l, tab);
            l->addStretch(1);
            tabs->addTab(page, tab.text);
            controls_[tab.id] = page;
        }
        w = tabs;
        break;
    }
    case ControlType::Group: {
        auto* g = new QGroupBox(c.text, parent);
        auto* l = new QVBoxLayout(g);
        fill(g, l, c);
        w = g;
        break;
    }
    case ControlType::Progress: {
        auto* p = new QProgressBar(parent);
        p->setRange(c.low, c.high > c.low ? c.high : 100); // a range given with range()
        w = p;
        break;
    }
    case ControlType::Image: {
        auto* i = new QLabel(parent);
        showImage(i, c.text);
        w = i;
        break;
    }
    case ControlType::Canvas: {
        auto* canvas = new QtCanvas(c.source, parent);
        // Ctrl+wheel reaches the procedure as Ctrl+Up / Ctrl+Down on the canvas.
        connect(canvas, &QtCanvas::wheelZoom, this,
                [this, &c](int step) { takeKey(&c, KeyCtrl + (step > 0 ? KeyUp : KeyDown)); });
        w = canvas;
        break;
    }
    case ControlType::Tab:
        break;
    }
    if (!c.tip.isEmpty())
        w->setToolTip(c.tip);
    w->setVisible(!c.has(FlagHidden));
    w->setEnabled(!c.has(FlagDisabled));
    if (c.type != ControlType::Text && c.type != ControlType::List) {
        controls_[c.id] = w;
        byWidget_[w] = &c;
        wire(c, w);
        w->installEventFilter(this);
    }
    if (c.has(FlagReadOnly))
        apply({c.id, Prop::ReadOnly, QStringLiteral("1")});
    return w;
}

// Connects the widget's user signals to events of the owning thread.
void QtWindow::wire(const ControlDesc& c, QWidget* w)
{
    const int id = c.id;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // A live entry sends its text once the typing pauses; leaving it sends what is left.
        QTimer* pause = nullptr;
        if (c.has(FlagLive)) {
            pause = new QTimer(e);
            pause->setSingleShot(true);
            pause->setInterval(LivePause);
            connect(e, &QLineEdit::textEdited, pause, qOverload<>(&QTimer::start));
            connect(pause, &QTimer::timeout, this, [this, e, id] {
                if (e->isModified()) {
                    e->setModified(false);
                    post(EvInput, id, e->text());
                }
            });
        }
        connect(e, &QLineEdit::editingFinished, this, [this, e, id, pause] {
            if (pause)
                pause->stop();
            if (e->isModified()) {
                e->setModified(false);
                post(EvInput, id, e->text());
            }
        });
    } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
        connect(s, &QSpinBox::editingFinished, this,
                [this, s, id] { post(EvInput, id, QString::number(s->value())); });
    } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
        connect(b, &QCheckBox::clicked, this, [this, id](bool on) {
            post(EvInput, id, on ? QStringLiteral("1") : QStringLiteral("0"));
        });
    } else if (auto* b2 = qobject_cast<QComboBox*>(w)) {
        connect(b2, &QComboBox::activated, this,
                [this, b2, id](int) { post(EvInput, id, b2->currentText()); });
    } else if (auto* p = qobject_cast<QPushButton*>(w)) {
        connect(p, &QPushButton::clicked, this, [this, id] { post(EvAccepted, id); });
    } else if (auto* l = qobject_cast<QTreeWidget*>(w)) {
        connect(l, &QTreeWidget::currentItemChanged, this, [this, l, id](QTreeWidgetItem* item) {
            if (item)
                post(EvNewSelection, id, QString::number(l->indexOfTopLevelItem(item) + 1));
        });
        connect(l, &QTreeWidget::itemDoubleClicked, this,
                [this, &c] { takeKey(&c, KeyMouseLeft2); });
        connect(l, &QWidget::customContextMenuRequested, this, [this, l, &c](const QPoint& at) {
            if (QTreeWidgetItem* item = l->itemAt(at))
                l->setCurrentItem(item);
            takeKey(&c, KeyMouseRightUp);
        });
    } else if (auto* t = qobject_cast<QTabWidget*>(w)) {
        connect(t, &QTabWidget::currentChanged, this, [this, id](int index) {
            if (!updating_)
                post(EvNewSelection, id, QString::number(index + 1));
        });
    } else if (auto* g = qobject_cast<QGroupBox*>(w); g && c.type == ControlType::Radio) {
        for (auto* r : g->findChildren<QRadioButton*>())
            connect(r, &QRadioButton::clicked, this,
                    [this, r, id] { post(EvInput, id, r->text()); });
    }
}

void QtWindow::post(int code, int control, const QString& value, int key)
{
    if (updating_)
        return;
    if (Runtime* rt = Runtime::currentOrNull())
        rt->postInput(handle, {code, handle, control, key, value});
}

void QtWindow::postWindowEvent(int code)
{
    if (Runtime* rt = Runtime::currentOrNull())
        rt->postInput(handle, {code, handle});
}

bool QtWindow::contains(const QWidget* w) const
{
    return w && top && (w == top || top->isAncestorOf(w));
}

int QtWindow::controlOf(const QWidget* w) const
{
    for (; w && w != top; w = w->parentWidget())
        if (const auto f = byWidget_.find(const_cast<QWidget*>(w)); f != byWidget_.end())
            return f->second->id;
    return 0;
}

void QtWindow::tookFocus(const QWidget* w)
{
    const int c = controlOf(w);
    if (!c || c == focusedControl)
        return;
    focusedControl = c;
    post(EvSelected, c); // not while an update of the procedure moves it
}

// Widgets with a cursor of their own (an entry's text cursor) would hide the wait cursor of
// the content: they take it too and get their own back afterwards.
void QtWindow::setBusy(bool on)
{
    std::vector<QWidget*> targets;
    auto collect = [&targets](QWidget* w) {
        targets.push_back(w);
        for (QWidget* c : w->findChildren<QWidget*>())
            if (c->testAttribute(Qt::WA_SetCursor))
                targets.push_back(c);
    };
    if (content && desc.kind != WindowKind::Frame)
        collect(content);
    for (QWidget* b : bars)
        collect(b);
    for (QWidget* w : targets) {
        if (on) {
            if (w->testAttribute(Qt::WA_SetCursor))
                ownCursors_.emplace(w, w->cursor());
            w->setCursor(Qt::WaitCursor);
        } else if (const auto own = ownCursors_.find(w); own != ownCursors_.end()) {
            w->setCursor(own->second);
        } else {
            w->unsetCursor();
        }
    }
    if (!on)
        ownCursors_.clear();
}

void QtWindow::addAction(int id, QAction* a)
{
    actions_[id] = a;
    connect(a, &QAction::triggered, this, [this, id] { post(EvAccepted, id); });
}

void QtWindow::watch(QWidget* w)
{
    w->installEventFilter(this);
}

QWidget* QtWindow::control(int id) const
{
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

void QtWindow::focus(int control)
{
    if (QWidget* w = this->control(control)) {
        focusedControl = control; // the procedure's own move is no news to it
        // A control on a hidden tab page: show the page first.
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(
                    p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr)) {
                const int index = tabs->indexOf(p);
                if (index >= 0) {
                    updating_ = true;
                    tabs->setCurrentIndex(index);
                    updating_ = false;
                }
            }
        w->setFocus(Qt::OtherFocusReason);
    }
}

void QtWindow::setBlocked(bool blocked)
{
    // A control that loses its input would pass the focus (now, or when the frame is active
    // again) on to the next window that takes it, and another child of the frame would come
    // in front: the focus stays in this window.
    if (blocked && content && content->isAncestorOf(top->window()->focusWidget()))
        top->setFocus(Qt::OtherFocusReason);
    if (content)
        content->setEnabled(!blocked);
    for (QWidget* b : bars)
        b->setEnabled(!blocked);
}

void QtWindow::apply(const ControlUpdate& u)
{
    updating_ = true;
    if (const auto a = actions_.find(u.control); a != actions_.end()) {
        if (u.prop == Prop::Enabled)
            a->second->setEnabled(isOn(u.text));
        else if (u.prop == Prop::Hidden)
            a->second->setVisible(!isOn(u.text));
        else if (u.prop == Prop::Text)
            a->second->setText(u.text);
        updating_ = false;
        return;
    }
    QWidget* w = control(u.control);
    if (!w) {
        updating_ = false;
        return;
    }
    QWidget* outer = w;
    if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTreeWidget*>(w))
        outer = w->parentWidget();
    switch (u.prop) {
    case Prop::Text:
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // A text field shows its value without the blanks that fill the record's fixed
            // width: a click puts the cursor where the text is, End goes after its last
            // letter, and typing inserts instead of meeting the full field's limit. The field
            // fills them in again when the value is stored.
            QString text = u.text;
            if (e->property(PaddedText).toBool())
                while (!text.isEmpty() && text.back() == u' ')
                    text.chop(1);
            // A text the entry shows already leaves it as it is: a live entry's text comes
            // back while the user types, and his cursor stays put.
            if (e->text() != text) {
                e->setText(text);
                e->setCursorPosition(0);
            }
        } else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
            t->setPlainText(u.text);
            t->document()->setModified(false);
        } else if (auto* rich = qobject_cast<QtRichText*>(w)) {
            rich->setValue(u.text);
        } else if (auto* s = qobject_cast<QSpinBox*>(w))
            s->setValue(u.text.trimmed().toInt());
        else if (auto* c = qobject_cast<QCheckBox*>(w))
            c->setChecked(isOn(u.text));
        else if (auto* b = qobject_cast<QComboBox*>(w)) {
            const int i = b->findText(u.text);
            if (i >= 0 || !b->isEditable())
                b->setCurrentIndex(i);
            else
                b->setEditText(u.text);
        } else if (auto* p = qobject_cast<QPushButton*>(w))
            p->setText(u.text);
        else if (auto* l = qobject_cast<QLabel*>(w)) {
            if (const auto d = byWidget_.find(l);
                d != byWidget_.end() && d->second->type == ControlType::Image)
                showImage(l, u.text);
            else
                l->setText(u.text);
        } else if (auto* canvas = qobject_cast<QtCanvas*>(w))
            canvas->setView(CanvasView::parse(u.text));
        else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            for (auto* r : g->findChildren<QRadioButton*>())
                r->setChecked(r->text() == u.text);
        }
        break;
    case Prop::Enabled:
        outer->setEnabled(isOn(u.text));
        break;
    case Prop::Hidden:
        outer->setVisible(!isOn(u.text));
        if (const auto p = prompts_.find(u.control); p != prompts_.end())
            p->second->setVisible(!isOn(u.text));
        break;
    case Prop::ReadOnly:
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setReadOnly(isOn(u.text));
        else if (auto* t = qobject_cast<QPlainTextEdit*>(w))
            t->setReadOnly(isOn(u.text));
        else if (auto* rich = qobject_cast<QtRichText*>(w))
            rich->setReadOnly(isOn(u.text));
        else if (auto* s = qobject_cast<QSpinBox*>(w))
            s->setReadOnly(isOn(u.text));
        else
            w->setEnabled(!isOn(u.text));
        break;
    case Prop::Default:
        if (auto* p = qobject_cast<QPushButton*>(w))
            p->setDefault(isOn(u.text));
        break;
    case Prop::Choice:
        if (auto* l = qobject_cast<QTreeWidget*>(w))
            l->setCurrentItem(l->topLevelItem(u.text.toInt() - 1));
        else if (auto* t = qobject_cast<QTabWidget*>(w))
            t->setCurrentIndex(u.text.toInt() - 1);
        break;
    case Prop::Items:
        if (auto* b = qobject_cast<QComboBox*>(w)) {
            const QString current = b->currentText();
            b->clear();
            setComboItems(b, u.items);
            b->setCurrentIndex(b->findText(current));
        }
        break;
    case Prop::Rows:
        if (auto* l = qobject_cast<QTreeWidget*>(w)) {
            l->clear();
            std::vector<bool> numeric;
            if (const auto d = byWidget_.find(l); d != byWidget_.end())
                for (const ColumnDesc& col : d->second->columns)
                    numeric.push_back(numericPicture(col.picture));
            for (const ListRow& r : u.rows) {
                auto* item = new QTreeWidgetItem(l);
                for (int i = 0; i < r.cells.size(); ++i) {
                    const bool number = size_t(i) < numeric.size() && numeric[size_t(i)];
                    item->setText(i, cellText(r.cells[i], number));
                    if (number)
                        item->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
                    if (!r.foreground.value(i).isEmpty())
                        item->setForeground(i, QColor(r.foreground.value(i)));
                    if (!r.background.value(i).isEmpty())
                        item->setBackground(i, QColor(r.background.value(i)));
                    if (!r.selected.value(i).isEmpty())
                        item->setData(i, SelectedColourRole, QColor(r.selected.value(i)));
                }
            }
            l->setCurrentItem(l->topLevelItem(u.text.toInt() - 1));
        }
        break;
    case Prop::Sort:
        if (auto* l = qobject_cast<QTreeWidget*>(w))
            showSort(l->header(), u.text.toInt());
        break;
    case Prop::Progress:
        if (auto* p = qobject_cast<QProgressBar*>(w))
            p->setValue(u.text.toInt());
        break;
    case Prop::Thumb:
        if (auto* bar = outer->findChild<QScrollBar*>(QStringLiteral("thumb")))
            bar->setValue(u.text.toInt());
        break;
    case Prop::Tip:
        w->setToolTip(u.text);
        break;
    case Prop::Icon:
        if (auto* p = qobject_cast<QPushButton*>(w))
            p->setIcon(QtWindow::icon(u.text));
        break;
    case Prop::Colour: {
        // The text roles of entries, lists and boxes (Text) and of labels and checks
        // (WindowText); an empty colour gives back what the widget inherits.
        QPalette palette;
        if (!u.text.isEmpty()) {
            palette = w->palette();
            palette.setColor(QPalette::Text, QColor(u.text));
            palette.setColor(QPalette::WindowText, QColor(u.text));
        }
        w->setPalette(palette);
        break;
    }
    default:
        break;
    }
    updating_ = false;
}

// Delivers a key as an alert key of the control or of the window; false when nobody takes it.
bool QtWindow::takeKey(const ControlDesc* c, int key)
{
    auto has = [key](const std::vector<int>& keys) {
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    };
    if (c && has(c->alertKeys)) {
        post(EvAlertKey, c->id, {}, key);
        return true;
    }
    if (has(desc.alertKeys)) {
        post(EvAlertKey, 0, {}, key);
        return true;
    }
    return false;
}

QAbstractButton* QtWindow::mnemonicButton(const QKeyEvent& k) const
{
    if ((desc.kind != WindowKind::MdiChild && desc.kind != WindowKind::Report) ||
        k.modifiers() != Qt::AltModifier || k.key() < Qt::Key_0 || k.key() > Qt::Key_Z)
        return nullptr;
    const QKeySequence pressed(k.modifiers() | k.key());
    for (const auto& [id, w] : controls_) {
        auto* b = qobject_cast<QAbstractButton*>(w);
        if (b && b->isVisible() && b->isEnabled() && QKeySequence::mnemonic(b->text()) == pressed)
            return b;
    }
    return nullptr;
}

bool QtWindow::eventFilter(QObject* obj, QEvent* ev)
{
    if (ev->type() == QEvent::Close && obj == top && !closing) {
        ev->ignore();
        post(EvCloseWindow, 0);
        return true;
    }
    if (ev->type() == QEvent::Resize && obj == top && !closing) {
        const auto* r = static_cast<QResizeEvent*>(ev);
        if (r->size() != r->oldSize())
            postWindowEvent(EvSized);
        return false;
    }
    // A multi-line text is taken when the user leaves it.
    if (ev->type() == QEvent::FocusOut) {
        if (auto* t = qobject_cast<QPlainTextEdit*>(obj); t && t->document()->isModified()) {
            t->document()->setModified(false);
            if (const auto f = byWidget_.find(obj); f != byWidget_.end())
                post(EvInput, f->second->id, t->toPlainText());
        }
        if (auto* e = qobject_cast<QTextEdit*>(obj); e && e->document()->isModified()) {
            e->document()->setModified(false);
            if (const auto f = byWidget_.find(obj); f != byWidget_.end())
                if (auto* rich = qobject_cast<QtRichText*>(control(f->second->id)))
                    post(EvInput, f->second->id, rich->value());
        }
        return false;
    }
    if (ev->type() == QEvent::Wheel)
        return takeWheel(obj, static_cast<QWheelEvent*>(ev));
    // Alt and a letter press this window's button with that mnemonic before the frame's menu
    // with the same letter opens (a list's "&Nová" before "&Nastavení"): the window the user
    // works in comes first.
    if (ev->type() == QEvent::ShortcutOverride || ev->type() == QEvent::KeyPress) {
        if (QAbstractButton* b = mnemonicButton(*static_cast<QKeyEvent*>(ev))) {
            if (ev->type() == QEvent::KeyPress)
                b->click();
            ev->accept();
            return true;
        }
    }
    if (ev->type() != QEvent::KeyPress)
        return false;
    auto* k = static_cast<QKeyEvent*>(ev);
    const int key = keyCode(k->key(), k->modifiers());
    const auto found = byWidget_.find(obj);
    const ControlDesc* c = found == byWidget_.end() ? nullptr : found->second;
    if (key && takeKey(c, key))
        return true;
    // Esc closes a window inside the frame from any of its controls, as its close button
    // does (dialog windows close by their own Esc).
    if (key == KeyEsc && (desc.kind == WindowKind::MdiChild || desc.kind == WindowKind::Report)) {
        post(EvCloseWindow, 0);
        return true;
    }
    // F1 shows the window's help page, unless the procedure takes the key itself.
    if (key == KeyF1 && !desc.helpTopic.isEmpty()) {
        if (Runtime* rt = Runtime::currentOrNull())
            rt->showHelp(desc.helpTopic);
        return true;
    }
    auto* list = qobject_cast<QTreeWidget*>(obj);
    if (!list || !c)
        return false;
    // Letters typed into a list that searches by them go to the procedure, not to the page's
    // own search among its rows.
    const bool plainKey = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (c->has(FlagTyping) && plainKey && !k->text().isEmpty() && k->text().at(0).isPrint()) {
        post(EvTyped, c->id, k->text());
        return true;
    }
    // The list shows one page: moving past its edges asks the procedure to scroll.
    const int row = list->indexOfTopLevelItem(list->currentItem());
    const int last = list->topLevelItemCount() - 1;
    int code = EvNone;
    if (key == KeyUp && row <= 0)
        code = EvScrollUp;
    else if (key == KeyDown && row >= last)
        code = EvScrollDown;
    else if (key == KeyPgUp)
        code = EvPageUp;
    else if (key == KeyPgDn)
        code = EvPageDown;
    else if (key == KeyHome || key == KeyCtrl + KeyHome)
        code = EvScrollTop;
    else if (key == KeyEnd || key == KeyCtrl + KeyEnd)
        code = EvScrollBottom;
    if (code == EvNone)
        return false;
    post(code, c->id);
    return true;
}

bool QtWindow::takeWheel(QObject* obj, QWheelEvent* ev)
{
    // Only a list of records pages itself by the wheel; every other control keeps Qt's own.
    std::map<int, WheelTarget> targets;
    for (const auto& [id, w] : controls_)
        if (const ControlDesc* d = desc.find(id))
            targets[id] = {d->type, w->isEnabled() && w->isVisible()};
    const auto under = byWidget_.find(obj);
    const int underId = under == byWidget_.end() ? 0 : under->second->id;
    const std::vector<Event> events =
        wheelEvents(targets, focusedControl, underId, ev->angleDelta().y());
    if (events.empty())
        return wheelControl(targets, focusedControl, underId) != 0 &&
               desc.find(wheelControl(targets, focusedControl, underId))->type == ControlType::List;
    for (const Event& e : events)
        post(e.code, e.control);
    return true;
}

QStringList QtWindow::columnWidths(int list) const
{
    return ColumnStore && !desc.procedure.isEmpty()
               ? ColumnStore(desc.procedure, list).split(u',', Qt::SkipEmptyParts)
               : QStringList();
}

void QtWindow::rememberColumnWidths(int list, const QTreeWidget* l)
{
    if (!SaveColumns || desc.procedure.isEmpty() || updating_)
        return;
    QStringList widths;
    for (int i = 0; i < l->columnCount(); ++i)
        widths.append(QString::number(l->columnWidth(i)));
    SaveColumns(desc.procedure, list, widths.join(u','));
}

QIcon QtWindow::programIcon()
{
    static const QIcon icon = [] {
        // The program's SVG icon beside it; a drawn stand-in when it is missing.
        const QString own =
            QCoreApplication::applicationDirPath() + QStringLiteral("/icons/tarvenix.svg");
        if (QFile::exists(own))
            return QIcon(own);
        QPixmap p(32, 32);
        p.fill(Qt::transparent);
        QPainter painter(&p);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(0x1f, 0x5f, 0xa8));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
        painter.setPen(Qt::white);
        QFont f = painter.font();
        f.setBold(true);
        f.setPixelSize(22);
        painter.setFont(f);
        painter.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("T"));
        return QIcon(p);
    }();
    return icon;
}

} // namespace tvx::win
