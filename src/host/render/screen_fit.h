// How the 720×400 screen fills an output of some size, for every frontend that shows it in
// pixels: the 4:3 picture of the CRT (720 × 540 at factor 1) as large as the output holds,
// centred. Where a whole factor k gives that size (to within kWholeSlack), the picture is drawn
// at k; otherwise at the next whole factor up, which stays sharp, reduced smoothly to the size
// that fits.
#pragma once

constexpr int kAspectHeight = 540; // 720 × 540 is 4:3

// A whole factor is taken when its picture falls short of the largest by at most this share
// (in thousandths of the width): a border of a few pixels rather than a softened image.
constexpr int kWholeSlack = 30;

struct ScreenFit {
    int factor = 1; // the whole factor the screen is drawn at: 720·factor × 540·factor
    int x = 0, y = 0, width = 720, height = kAspectHeight; // where it shows, in output pixels
    // Whether the image at the whole factor is reduced to width × height.
    bool reduced() const { return width != 720 * factor || height != kAspectHeight * factor; }
};

// The fit of the picture in an output of width × height pixels.
ScreenFit screen_fit(int width, int height);
