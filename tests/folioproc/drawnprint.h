#pragma once
// Lines of drawn letters, as the engine's print tests draw pages: open letters (two stems and a
// bar) of a letter's height `h`, in words, on lines 2 h apart.
#include <algorithm>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

// Lines of drawn letters filling `area` of a grey or BGR picture; `down` runs the lines down the
// picture, as on a page lying sideways.
inline void drawText(cv::Mat picture, const cv::Rect &area, int h, bool down, cv::RNG &rng,
                     const cv::Scalar &ink = cv::Scalar::all(40))
{
    const int pitch = 2 * h;
    const int across = down ? area.width : area.height, along = down ? area.height : area.width;
    for (int line = 0; line + h <= across; line += pitch) {
        int at = 0;
        while (at + h < along) {
            const int letters = rng.uniform(2, 9);
            for (int k = 0; k < letters && at + h < along; ++k) {
                const int w = rng.uniform(h / 2, h);
                const int tall = rng.uniform(h * 2 / 3, h + 1);
                const cv::Rect letter = down ? cv::Rect(area.x + line + h - tall, area.y + at, tall, w)
                                             : cv::Rect(area.x + at, area.y + line + h - tall, w, tall);
                // An open letter: two stems and a bar, as strokes are.
                cv::rectangle(picture, letter, ink, std::max(1, h / 6));
                at += w + h / 4;
            }
            at += h; // the space between words
        }
    }
}
