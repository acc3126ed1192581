#ifndef TRANSFORMDELTA_H
#define TRANSFORMDELTA_H

#include <QMetaType>
#include <QPointF>
#include <QRectF>
#include <QVector2D>

class IAbstractFrame;

// One step (or the sum of the steps) of a frame drag: translation, scale, rotation in degrees
// and the point the step turns or scales about.
class TransformDelta
{
public:
    enum TransformType { Translation = 1, Scale = 2, Rotation = 3 };
    enum TransformOperation { TranslateOperation = 1, RotateOperation = 2, ScaleOperation = 10 };

    static const QVector2D IdentityTranslation;
    static const QVector2D IdentityScale;
    static const QPointF DefaultCenter;

    TransformDelta();
    TransformDelta(const QVector2D &translation, double rotation, const QVector2D &scale,
                   const QPointF &center);

    void initialize();

    QVector2D translationValue() const { return m_translation; }
    QVector2D scaleValue() const { return m_scale; }
    QPointF centerPoint() const { return m_center; }
    double rotationValue() const { return m_rotation; }

    void setTranslationValue(QVector2D value) { m_translation = value; }
    void setScaleValue(QVector2D value) { m_scale = value; }
    void setRotationValue(double value) { m_rotation = value; }
    void setCenterPoint(const QPointF &value) { m_center = value; }

private:
    QVector2D m_translation;
    QVector2D m_scale;
    QPointF m_center;
    double m_rotation = 0;
    int m_reserved = 0;
};

// The records the frame's transform signals carry. They are plain values, so a receiver may keep
// them (or a queued connection deliver them) after the emission.
struct TransformStartedParamter
{
    IAbstractFrame *frame = nullptr;
    int type = 0;
};

struct TransformCompletedParamter
{
    IAbstractFrame *frame = nullptr;
    int type = 0;
    TransformDelta delta;
};

struct TransformDeltaParamter
{
    IAbstractFrame *frame = nullptr;
    int type = 0;
    TransformDelta delta;
    int operation = 0;
    QRectF boundsBefore;
    QRectF boundsAfter;
};

Q_DECLARE_METATYPE(TransformStartedParamter)
Q_DECLARE_METATYPE(TransformCompletedParamter)
Q_DECLARE_METATYPE(TransformDeltaParamter)

#endif // TRANSFORMDELTA_H
