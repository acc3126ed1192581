#ifndef IMAGEPATTERN_H
#define IMAGEPATTERN_H

// An older generation of page treatments; the interface unit holds one instance, unused.
class ImagePattern
{
public:
    ImagePattern();
    ~ImagePattern();
};

#endif // IMAGEPATTERN_H
