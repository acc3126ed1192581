#ifndef BOOKRECTINFO_H
#define BOOKRECTINFO_H

// The book rectangle in its upright frame, for the finger stage: the region location writes it,
// the refills read it.
struct BookRectInfo
{
    float angleDeg = 0.0f; // box angle folded into [-45, 45)
    int spanX = 0;
    int spanY = 0;
    int left = 0;
    int leftInner = 0;
    int rightInner = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    float centreX = 0.0f;
    float centreY = 0.0f;
};

#endif // BOOKRECTINFO_H
