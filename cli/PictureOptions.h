#pragma once
// The picture options that `render`, `batch` and `sheet` share, as the
// command line takes them (PicturePlan.h checks them, PictureExport.h
// writes the picture).

#include <optional>
#include <string>

#include <CLI/CLI.hpp>

namespace halvex {

struct PictureOptions {
    std::string type;
    int heightMM = 20;
    bool noText = false;
    bool text = false;  // the value under a 2D symbol, which leaves it out by default
    std::string line1;
    std::string line2;
    std::string valueFont;
    std::string line1Font;
    std::string line2Font;
    bool checksum = false;
    double angle = 0.0;
    std::optional<int> modul;  // 1 unless given; a 2D symbol then fits --height-mm
    double xDimMM = 0.0;
    int dpi = 96;
    bool quietZone = false;
    std::string foreground = "black";
    std::string background = "white";
    std::string errorCorrection;  // a 2D symbol's level, by name; empty: the encoder's choice
    std::string size;             // a 2D symbol's size, by name; empty: the smallest that holds the value
    std::string mask;             // QR Code's, Micro QR's, Han Xin's or DotCode's mask pattern
    std::optional<int> eci;       // the ECI a 2D symbol's text is carried under
    std::optional<int> mode;      // MaxiCode's mode
    std::string bearer;           // ITF-14's bearer bars: none, bars or frame
    std::string domain;           // the web address a GS1 Digital Link starts with
    bool bmp24 = false;
};

// Adds the shared options to a subcommand.
void addPictureOptions(CLI::App& command, PictureOptions& options);

}  // namespace halvex
