#ifndef IELEMENT_H
#define IELEMENT_H

#include <QMatrix>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include "board/iboard_enum.h"

// Every board element is a Qt graphics item that also implements this interface. The destructor
// is protected and not virtual: an element is always destroyed through its graphics item.
class IElement
{
public:
    IElement() = default;
    IElement(const IElement &) = default;
    IElement &operator=(const IElement &) = default;

    virtual void setId(const QString &id);
    virtual QString getId() const;
    virtual void setLayer(double layer) = 0;
    virtual double getLayer() const = 0;
    virtual void setLocked(bool locked) = 0;
    virtual bool isLocked() const = 0;
    // Placement keys answer the item's own placement, for every kind (ink, text and path
    // elements alike): key 26 reads and writes the item's own matrix, not its scene matrix, and
    // keys 27 and 28 its position, so writing back what was read never moves an element. A
    // group element's shape() maps each child's shape into the element's own coordinates.
    virtual void setElementProperty(IBOARD_ENUM::ElementStype key, QVariant value);
    virtual QVariant getElementProperty(IBOARD_ENUM::ElementStype key);
    virtual void setActionLinkType(IBOARD_ENUM::ActionTypes type);
    virtual void setActionLinkValue(const QVariant &value);
    virtual void setActionLinkType(IBOARD_ENUM::ActionTypes type, const QVariant &value);
    virtual IBOARD_ENUM::ActionTypes actionLinkType() const;
    virtual QVariant actionLinkValue() const;
    virtual void executeActionLink();
    // Stores the path and derives a new sound file id "<uuid>.<suffix>"; no file is opened.
    virtual void setSoundFile(const QString &path);
    virtual void setSoundFileID(QString id);
    virtual QString soundFile() const;
    virtual QString soundFileID() const;
    // A new element of the same class with a new id, in no scene; the caller owns it.
    virtual IElement *deepCopy() const = 0;
    // Copies layer, lock, placement, sound file and action link onto an element of the same kind.
    virtual void copyItemParameters(IElement *target) const = 0;
    // Which handles of a selection frame may act on the element.
    virtual bool canScaleLeft() { return false; }
    virtual bool canScaleRight() { return false; }
    virtual bool canScaleTop() { return false; }
    virtual bool canScaleBottom() { return false; }
    virtual bool canRotation() { return true; }
    virtual bool canScaleTopLeft() { return true; }
    virtual bool canScaleTopRight() { return true; }
    virtual bool canScaleBottomRight() { return true; }
    virtual bool canScaleBottomLeft() { return true; }

    // The matrix text "matrix(m11, m12, m21, m22, dx, dy)".
    QString fromMatrix(const QMatrix &matrix) const;
    // Reads a matrix text; fewer than six numbers, or a number that is not finite, gives the identity.
    QMatrix fromString(const QString &text) const;

    // A new random UUID in text form without braces (36 characters).
    static QString newId();

protected:
    ~IElement() = default;

    QString m_id;
    IBOARD_ENUM::ActionTypes m_actionLinkType = IBOARD_ENUM::ACTION_NONE;
    QVariant m_actionLinkValue;
    QString m_soundFile;
    QString m_soundFileId;
};

Q_DECLARE_METATYPE(IElement *)

#endif // IELEMENT_H
