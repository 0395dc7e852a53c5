#pragma once
// The picture of a run as a file: PNG (twice the canvas's size, for print)
// or SVG (the canvas's size, scalable).

#include <string>

#include "run_record.h"

std::string Picture_png_bytes(const Run_record& run, int number);
std::string Picture_svg_bytes(const Run_record& run, int number);
