/*
 * Builds the widget of one thumbnail entry and keeps its pictures, names and check state in step.
 * The constructors funnel into one that stores the pages and calls CreateUI, which lays out the
 * indicator and one column of picture and name edit per page. A click on the indicator passes
 * through setSelect before sgSelectChange is sent on. The name edits hold the current paths;
 * filePath and filePath2 copy them back into m_path and m_path2, which isBookImage and isTowFile
 * read.
 */
#include "iimglistitem.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "customui/iiineedit.h"
#include "iglobals.h"
#include "ipicturefile.h"

namespace {
const char *const kCheckedBorder = "border:2px solid rgb(236,129,14);";
const char *const kNoBorder = "border:none;";

// Truncates instead of rounding: at a rate of 1.5, 15 becomes 22, not 23.
int scaled(double v) { return int(v * IGSQUARERATE); }
} // namespace

IImgListItem::IImgListItem(QListWidgetItem *entry, const QString &path, IImgList::IMODE mode, QWidget *parent)
    : IImgListItem(entry, IPictureFile::read(path), path, QImage(), QString(), mode, parent)
{
}

IImgListItem::IImgListItem(QListWidgetItem *entry, const QImage &image, const QString &path, IImgList::IMODE mode,
                           QWidget *parent)
    : IImgListItem(entry, image, path, QImage(), QString(), mode, parent)
{
}

IImgListItem::IImgListItem(QListWidgetItem *entry, const QImage &image, const QString &path, const QImage &image2,
                           const QString &path2, IImgList::IMODE mode, QWidget *parent)
    : QWidget(parent)
    , m_path(path)
    , m_pixmap(QPixmap::fromImage(image))
    , m_entry(entry)
    , m_mode(mode)
{
    if (!path2.isEmpty()) {
        m_path2 = path2;
        m_pixmap2 = QPixmap::fromImage(image2);
    }
    // The second page must be stored by now, since CreateUI decides from m_path2 whether to build
    // a second column. Called from a constructor, this runs the version of this class even if a
    // subclass overrides it.
    CreateUI();
    if (mode != IImgList::IMODE_0)
        switchMode(mode);
}

IImgListItem::~IImgListItem() = default;

void IImgListItem::CreateUI()
{
    setFixedSize(scaled(200), scaled(120));

    m_indicator = new QRadioButton(this);
    // Not exclusive, so a second click unchecks the item, whether the whole spread or only one
    // of its pages was checked.
    m_indicator->setAutoExclusive(false);
    m_indicator->setStyleSheet(
        QStringLiteral("QRadioButton {background-color:transparent; border:none;}"
                       "QRadioButton::indicator {width:%1px;height:%1px;border-radius:%2px}"
                       "QRadioButton::indicator:checked {image: url(:/utils/utils/point4.svg);}"
                       "QRadioButton::indicator:unchecked {image: url(:/utils/utils/point1.svg);}")
            .arg(16 * IGSQUARERATE)
            .arg(8 * IGSQUARERATE));

    // Fills the label and edit members through the references. The edit starts without a parent
    // and gets this widget as its parent when the column is added to the row.
    auto column = [this](QLabel *&label, IIineEdit *&edit, const QPixmap &pixmap, const QString &path) {
        label = new QLabel(this);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QLatin1String(kNoBorder));
        label->setPixmap(pixmap);
        edit = new IIineEdit(path); // measured before layout, so the first display shows the whole name
        connect(edit, &IIineEdit::sgClickLineEdit, this, &IImgListItem::makeCurrent, Qt::DirectConnection);
        auto *box = new QVBoxLayout;
        box->addWidget(label);
        box->addWidget(edit);
        box->addSpacing(scaled(5));
        return box;
    };

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(scaled(15), scaled(5), scaled(15), scaled(5));
    row->setSpacing(0);
    row->addWidget(m_indicator);
    if (m_mode != IImgList::IMODE_3)
        row->addSpacing(scaled(10));
    row->addLayout(column(m_label, m_edit, m_pixmap, m_path));
    if (!m_path2.isEmpty()) {
        row->addSpacing(scaled(10));
        row->addLayout(column(m_label2, m_edit2, m_pixmap2, m_path2));
        // Both edits must exist before they can be linked, so this waits until the second column
        // is built.
        m_edit->setPartner(m_edit2);
        m_edit2->setPartner(m_edit);
    }
    adjustSize();

    // Slots run in the order of connection, so listeners to sgSelectChange find the selection and
    // borders already updated. Setting the indicator from code does not emit clicked, so setSelect
    // does not trigger itself.
    connect(m_indicator, &QRadioButton::clicked, this, &IImgListItem::setSelect);
    connect(m_indicator, &QRadioButton::clicked, this, &IImgListItem::sgSelectChange);
}

void IImgListItem::makeCurrent()
{
    // The entry is not owned here, and nothing happens while it belongs to no list.
    if (m_entry && m_entry->listWidget())
        m_entry->listWidget()->setCurrentItem(m_entry);
}

void IImgListItem::setBorders(bool first, bool second)
{
    m_label->setStyleSheet(QLatin1String(first ? kCheckedBorder : kNoBorder));
    if (m_label2)
        m_label2->setStyleSheet(QLatin1String(second ? kCheckedBorder : kNoBorder));
}

void IImgListItem::setSelect(const bool on)
{
    m_indicator->setChecked(on);
    m_selectType = on ? 1 : 0;
    setBorders(on, on);
}

void IImgListItem::setSelectLeft(const bool on)
{
    // An item with a single page is cleared even when on is true, and any earlier whole selection
    // goes with it.
    if (!on || !isTowFile()) {
        setSelect(false);
        return;
    }
    m_selectType = 2;
    m_indicator->setChecked(true);
    setBorders(true, false);
}

void IImgListItem::setSelectRight(const bool on)
{
    if (!on || !isTowFile()) {
        setSelect(false);
        return;
    }
    m_selectType = 3;
    m_indicator->setChecked(true);
    setBorders(false, true);
}

bool IImgListItem::isSelect() { return m_indicator->isChecked(); }

bool IImgListItem::isBookPagePath(const QString &path)
{
    // A page saved again under a taken name carries the clash counter "(n)" after its mark.
    static const QRegularExpression mark(QStringLiteral("-[lr](\\(\\d+\\))?$"));
    // completeBaseName drops only the last suffix, so "a.b-l.jpg" is tested as "a.b-l" and
    // matches, as does "a-r(2).jpg". The match is case-sensitive, and "a-l (2)" with a space
    // fails.
    return mark.match(QFileInfo(path).completeBaseName()).hasMatch();
}

bool IImgListItem::isBookImage() { return isBookPagePath(m_path); }

QStringList IImgListItem::selectFilePath()
{
    // The result is empty or has exactly two strings. With only the right page checked, its path
    // comes first: "a-l.jpg" and "a-r.jpg" give "a-r.jpg" and "".
    switch (m_selectType) {
    case 1:
        return {filePath(), filePath2()};
    case 2:
        return {filePath(), QString()};
    case 3:
        return {filePath2(), QString()};
    default:
        return {};
    }
}

void IImgListItem::setFilePath(const QString &path)
{
    m_path = path;
    m_edit->setFilePath(path);
    // The picture is read again at once, replacing any image given to setThumbnail.
    m_pixmap = path.isEmpty() ? QPixmap() : QPixmap::fromImage(IPictureFile::read(path));
    m_label->setPixmap(m_pixmap);
}

QString IImgListItem::filePath()
{
    m_path = m_edit->filePath();
    return m_path;
}

void IImgListItem::setFileName(const QString &name) { m_edit->setFileName(name); }

QString IImgListItem::fileName() { return m_edit->fileName(); }

QImage IImgListItem::thumbnail() { return m_pixmap.toImage(); }

void IImgListItem::setThumbnail(const QImage &image)
{
    m_pixmap = QPixmap::fromImage(image);
    m_label->setPixmap(m_pixmap);
}

void IImgListItem::setFilePath2(const QString &path)
{
    // The second column is created only in CreateUI, so an item built with one page cannot become
    // a spread later.
    if (!m_edit2)
        return;
    m_path2 = path;
    m_edit2->setFilePath(path);
    m_pixmap2 = path.isEmpty() ? QPixmap() : QPixmap::fromImage(IPictureFile::read(path));
    m_label2->setPixmap(m_pixmap2);
}

QString IImgListItem::filePath2()
{
    if (!m_edit2)
        return QString();
    m_path2 = m_edit2->filePath();
    return m_path2;
}

void IImgListItem::setFileName2(const QString &name)
{
    if (m_edit2)
        m_edit2->setFileName(name);
}

QString IImgListItem::fileName2() { return m_edit2 ? m_edit2->fileName() : QString(); }

QImage IImgListItem::thumbnail2() { return m_edit2 ? m_pixmap2.toImage() : QImage(); }

void IImgListItem::setThumbnail2(const QImage &image)
{
    if (!m_label2)
        return;
    m_pixmap2 = QPixmap::fromImage(image);
    m_label2->setPixmap(m_pixmap2);
}

void IImgListItem::doRename() { m_edit->doRename(); }

void IImgListItem::switchMode(IImgList::IMODE mode)
{
    struct Look { bool indicator, picture, name; int w, h; };
    // Indexed by the mode's value, so the rows must keep the order of IMODE. Mode 3 at a rate of
    // 1.5 gives 270 by 202.
    static const Look looks[] = {
        {true, true, true, 200, 120}, {true, false, true, 200, 50},
        {true, true, false, 200, 100}, {false, true, true, 180, 135}};
    // A mode outside the table leaves visibility and fixed size as they were.
    if (mode >= IImgList::IMODE_0 && mode <= IImgList::IMODE_3) {
        const Look &look = looks[mode];
        m_indicator->setVisible(look.indicator);
        m_label->setVisible(look.picture);
        m_edit->setVisible(look.name);
        setFixedSize(scaled(look.w), scaled(look.h));
    }
    adjustSize();
}
