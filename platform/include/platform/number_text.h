// number_text.h — numbers as people write them, for messages and tables.
//
// NumberText(1e9) is "1,000,000,000", NumberText(-32768) "-32,768", NumberText(64.5)
// "64.5" and NumberText(0.0001) "0.0001": whole numbers with their thousands grouped by
// commas, others with up to six significant digits and no exponent for the sizes a
// switch or a table holds. It does not localise (the comma and the point are fixed).
#pragma once

#include <cstdint>
#include <string>

std::string NumberText(double value);
std::string NumberText(uint64_t value);
