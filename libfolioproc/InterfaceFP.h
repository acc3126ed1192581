#ifndef INTERFACEFP_H
#define INTERFACEFP_H

// The exported interface of libfolioproc: the only thirteen symbols the shared library shows.
//
// Pictures are 8-bit cv::Mat, three channels in B, G, R order; where a four-channel picture
// is accepted the export drops the fourth channel on its own copy, never in the caller's
// pixels. Each export states the picture types it takes, always with 8-bit unsigned channels: a
// picture of any other depth or channel count, or of more than two dimensions, is refused before
// a pixel of it is read, with the result the export gives for an empty picture. No exception
// leaves an export: a failure inside turns into the failure result given below. Book exports share two global engines and must not run concurrently; the other
// exports keep no state and may run on any thread.

#include <opencv2/core.hpp>

#if defined(FOLIOPROC_BUILDING)
#define FP_EXPORT __attribute__((visibility("default")))
#define FP_PROGRAM_HOOK __attribute__((weak, visibility("default")))
#else
#define FP_EXPORT
#define FP_PROGRAM_HOOK
#endif

// Not an export: the program that loads the library may define this function. When an export's
// run fails inside (an OpenCV error, memory, a book run's own abort), the export calls it once
// with its own name and the reason (the exception's text) on the calling thread, then returns its
// failure result as below. The library logs nothing itself; with no definition loaded (a weak
// reference) nothing is called. It must return and throw nothing.
extern "C" FP_PROGRAM_HOOK void folioprocExportFailed(const char *exportName, const char *reason);

// The version text "20230523-linux"; the same storage on every call, valid while loaded.
FP_EXPORT const char *getVesion();

// Stores the machine type (0, 1, 2 are the camera kinds; any value is kept). It chooses the
// laser engine's parameter set and, for 2, the border finder of that camera; bookSpreadNoLaser
// maps the pages of a 4:3 photo by that camera's axis and focal length. Returns 0.
FP_EXPORT int setMachineType(int type);

// Flattens an open book from its outline.
// src: still picture (8-bit, 3 or 4 channels): one narrower than 2592 or wider than 4000 pixels is
// flattened at that width, and any picture at most at 4000 x 3000 pixels' worth (a larger one is
// reduced, an enlarged one enlarged less); its pages come back at src's scale. A picture that
// holds no book is refused with -1 before any work: one whose longer side is more than 16 times
// its shorter side, or one that, brought to the size it is worked at, is 1000 pixels wide or
// narrower. pageSplit: 0 the whole spread into whole, any other value left and right pages.
// blankFlags: int[2], left then right, written when removeBlank is 1. trim: 2 cut to the book's
// edge, 0 no cut. fingerCot: 1 when the fingers wear finger cots. src is copied, never written;
// calls from several threads run one after the other.
// Returns 0 with the asked outputs written (the others cleared) and the pages holding the photo's
// print, parted at the spread's gutter; -1 for an empty src, one of another type, a refused src or
// a failed run, -2 when the pages were asked for and none came (a page alone, a book lying
// sideways, a book not found), -3 when pageSplit 0 gave no spread. On a negative result outputs
// and blank flags are left as they were.
FP_EXPORT int bookSpreadNoLaser(cv::Mat src, cv::Mat &whole, cv::Mat &left, cv::Mat &right,
                                int pageSplit, int *blankFlags, int trim, int removeBlank,
                                int fingerCot);

// Flattens an open book by the projected laser lines.
// src: still picture; noLaser, laser: frames without and with the laser lines (all three 8-bit,
// 3 or 4 channels each), of the still's aspect and at least 240 pixels each way (other frames give
// no pages). The other arguments are those of bookSpreadNoLaser; any pageSplit but 0 asks for
// the two pages. The parameter set of the stored machine type is loaded first on every call.
// The three pictures are copied, never written; calls from several threads run one after the
// other. Returns 0 with the asked outputs (and the blank flags, when removeBlank is 1)
// written; -1 for an empty src, noLaser or laser, one of another type, or a failed run; -2 (pages) or -3 (spread)
// when no page came out. On a negative result outputs and blank flags are left as they were.
FP_EXPORT int bookSpreadWithLaser(cv::Mat src, cv::Mat noLaser, cv::Mat laser, cv::Mat &whole,
                                  cv::Mat &left, cv::Mat &right, int pageSplit, int *blankFlags,
                                  int trim, int removeBlank, int fingerCot);

// Fills the dark margin of a document photo (8-bit BGR) in the caller's pixels and returns
// the picture without a 5-pixel frame, sharing the caller's buffer. src itself comes back,
// untouched, when it is empty, 12 pixels or less in a dimension, not 8-bit BGR, mostly dark,
// or holds no page outline. Empty on an internal failure.
FP_EXPORT cv::Mat inpainBorder(cv::Mat src);

// The same for old book pages, whose paper may be dark red or green; the frame is 6 pixels.
FP_EXPORT cv::Mat ancientBookinpain(cv::Mat src);

// The black-and-white page of src (8-bit; 1 to 4 channels, B, G, R order) as a new
// single-channel picture of src's size: illumination evened, paper white, writing dark, all
// outside the page outline white (two channels are grey and alpha). src is not written. Empty
// for an empty src, one of another depth, or on failure.
FP_EXPORT cv::Mat imagePattern_BlackWhite(cv::Mat src);

// The page of src (8-bit BGR) on a white ground that keeps the colour of its marks, red seals
// above all. Changes src's own pixels and returns src: the caller's picture holds the treated
// page. A picture of 1, 2 (grey and alpha) or 4 8-bit channels is treated on a three-channel
// copy, which is returned (src then stays as it was). Empty for an empty src, one of another
// depth, or on failure.
FP_EXPORT cv::Mat imagePattern_Seal(cv::Mat src);

// The identity card of src (8-bit, 3 or 4 channels, B, G, R order) with its brightness evened out by
// the mean grey level of its bright region, as a new picture; the picture unchanged when no such
// region is found (a dark scene). Empty for an empty src, one of another type, or on failure;
// src is not written.
FP_EXPORT cv::Mat imagePattern_IDcardBG(cv::Mat src);

// Finds the one document on src (8-bit BGR or BGRA). Writes the angle in degrees (0 < angle <= 90,
// 90 upright) and the corners P1..P4 (x, y) in src's pixels: P1-P2 and P1-P3 are sides, P4
// is opposite P1; an upright document has P1 bottom-right, P2 bottom-left, P3 top-right, P4
// top-left. An empty src, one of another type, or a failure leaves the nine outputs untouched.
// Returns 0.
FP_EXPORT int findDOCBorder(cv::Mat src, float *angle, float *x1, float *y1, float *x2,
                            float *y2, float *x3, float *y3, float *x4, float *y4);

// Finds up to twelve documents on src (8-bit BGR or BGRA). Writes their number through count
// and, for document i, the angle and P1..P4 (as findDOCBorder, whole pixels) into element i of
// the nine arrays (at least 12 floats each); a document must be more than 15 % of the picture
// width long and 10 % wide. Returns -1 for an empty src, one of another type, or on failure
// (count and arrays untouched), else 0.
FP_EXPORT int findDOCMultiBorder(cv::Mat src, int *count, float *angles, float *x1, float *y1,
                                 float *x2, float *y2, float *x3, float *y3, float *x4,
                                 float *y4);

// Removes the black border of src (8-bit BGR) by narrowing the caller's picture in place; the
// pixels are not changed. A picture without a bright page, with fewer than 3 rows or columns,
// or not 8-bit BGR stays as it is. Returns 0.
FP_EXPORT int fp_blackBorderR(cv::Mat &src);

// Fills the punch holes near the side edges of a bill (8-bit BGR) and its dark margin in the
// caller's pixels, and returns the picture without a 6-pixel frame, sharing the caller's
// buffer. src itself comes back, untouched, when it is empty, 12 pixels or less in a
// dimension or not 8-bit BGR. Empty on an internal failure.
FP_EXPORT cv::Mat fp_billHoleFill(cv::Mat src);

#endif // INTERFACEFP_H
