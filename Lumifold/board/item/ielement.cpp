/*
 * Keeps the data an element has whatever its kind: its id, its action link, and a sound file with
 * its id. Generic property access is routed by key to the virtual setters and getters, so an
 * override of one of those also takes effect for callers that only know the key. The matrix
 * helpers turn a placement into text and back without touching the element's state.
 */
#include "board/item/ielement.h"

#include <QFileInfo>
#include <QStringList>
#include <QUuid>

#include <cmath>

QString IElement::newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void IElement::setId(const QString &id)
{
    m_id = id;
}

QString IElement::getId() const
{
    return m_id;
}

// Writing the sound file key also replaces the sound file id, so to restore a saved pair write the
// file first and the id second. Keys not listed here are ignored.
void IElement::setElementProperty(IBOARD_ENUM::ElementStype key, QVariant value)
{
    switch (key) {
    case IBOARD_ENUM::ELEMENT_SOUND_FILE: setSoundFile(value.toString()); break;
    case IBOARD_ENUM::ELEMENT_SOUND_FILE_ID: setSoundFileID(value.toString()); break;
    case IBOARD_ENUM::ELEMENT_ACTION_TYPE:
        setActionLinkType(IBOARD_ENUM::ActionTypes(value.toInt()));
        break;
    case IBOARD_ENUM::ELEMENT_ACTION_VALUE: setActionLinkValue(value); break;
    default: break;
    }
}

// The action type goes out as an int, the form the setter reads back. An unlisted key gives an
// invalid QVariant.
QVariant IElement::getElementProperty(IBOARD_ENUM::ElementStype key)
{
    switch (key) {
    case IBOARD_ENUM::ELEMENT_SOUND_FILE: return soundFile();
    case IBOARD_ENUM::ELEMENT_SOUND_FILE_ID: return soundFileID();
    case IBOARD_ENUM::ELEMENT_ACTION_TYPE: return int(actionLinkType());
    case IBOARD_ENUM::ELEMENT_ACTION_VALUE: return actionLinkValue();
    default: return QVariant();
    }
}

void IElement::setActionLinkType(IBOARD_ENUM::ActionTypes type)
{
    m_actionLinkType = type;
}

void IElement::setActionLinkValue(const QVariant &value)
{
    m_actionLinkValue = value;
}

// Writes both fields directly, so overrides of the single-value setters are not called.
void IElement::setActionLinkType(IBOARD_ENUM::ActionTypes type, const QVariant &value)
{
    m_actionLinkType = type;
    m_actionLinkValue = value;
}

IBOARD_ENUM::ActionTypes IElement::actionLinkType() const
{
    return m_actionLinkType;
}

QVariant IElement::actionLinkValue() const
{
    return m_actionLinkValue;
}

void IElement::executeActionLink()
{
}

void IElement::setSoundFile(const QString &path)
{
    m_soundFile = path;
    // Only the text after the last dot counts: "a/b.tar.mp3" gives "<uuid>.mp3", and a path
    // without a suffix leaves an id ending in a dot. Setting the same path again still makes a new
    // id.
    m_soundFileId = newId() + QLatin1Char('.') + QFileInfo(path).suffix();
}

void IElement::setSoundFileID(QString id)
{
    m_soundFileId = id;
}

QString IElement::soundFile() const
{
    return m_soundFile;
}

QString IElement::soundFileID() const
{
    return m_soundFileId;
}

QString IElement::fromMatrix(const QMatrix &matrix) const
{
    // QString::number ignores the user's locale, so the decimal sign is a point and the commas
    // only separate entries, as fromString needs.
    return QStringLiteral("matrix(%1, %2, %3, %4, %5, %6)")
        .arg(QString::number(matrix.m11(), 'g', 16), QString::number(matrix.m12(), 'g', 16),
             QString::number(matrix.m21(), 'g', 16), QString::number(matrix.m22(), 'g', 16),
             QString::number(matrix.dx(), 'g', 16), QString::number(matrix.dy(), 'g', 16));
}

QMatrix IElement::fromString(const QString &text) const
{
    QString rest = text;
    rest.remove(QStringLiteral("matrix(")).remove(QLatin1Char(')'));
    const QStringList parts = rest.split(QLatin1Char(','));
    // Entries after the sixth are ignored.
    if (parts.size() < 6)
        return QMatrix();
    double v[6];
    for (int i = 0; i < 6; ++i) {
        v[i] = parts.at(i).trimmed().toDouble(); // not a number reads as 0
        // An infinite or undefined entry would make every later position undefined.
        if (!std::isfinite(v[i]))
            return QMatrix();
    }
    return QMatrix(v[0], v[1], v[2], v[3], v[4], v[5]);
}
