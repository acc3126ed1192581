/*
 * Sets up a transform step, either from given parts or as the identity: no shift, no turn, and a
 * scale of 1 on both axes, because a factor of 0 would collapse the shape.
 */
#include "board/item/transformdelta.h"

const QVector2D TransformDelta::IdentityTranslation(0, 0);
const QVector2D TransformDelta::IdentityScale(1, 1);
const QPointF TransformDelta::DefaultCenter(0, 0);

TransformDelta::TransformDelta()
{
    initialize();
}

TransformDelta::TransformDelta(const QVector2D &translation, double rotation, const QVector2D &scale,
                               const QPointF &center)
    : m_translation(translation), m_scale(scale), m_center(center), m_rotation(rotation)
{
}

void TransformDelta::initialize()
{
    m_translation = IdentityTranslation;
    m_scale = IdentityScale;
    m_center = DefaultCenter;
    m_rotation = 0;
    m_reserved = 0;
}
