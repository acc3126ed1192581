/*
 * Defines the defaulted constructor and destructor of a class without data.
 */
#include "ImagePattern.h"

ImagePattern::ImagePattern() = default;

ImagePattern::~ImagePattern() = default;
