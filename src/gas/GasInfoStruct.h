// Information record of one pure gas: thirteen text slots of 256 characters
// (the fourth to eleventh form the one literature text) and four doubles.
// All zero by default; the pure gases' information functions fill it.
#pragma once

#include <cstddef>

struct GasInfoStruct {
    char name[256];
    char unnamed[256];  // stays empty
    char description[256];
    char literature[2048];
    char shortName[256];
    char remark[256];
    double T_min;  // range of the gas, K
    double T_max;
    double T_min_data;  // range of the underlying data, K
    double T_max_data;
};

static_assert(sizeof(GasInfoStruct) == 13 * 256 + 4 * sizeof(double), "GasInfoStruct layout");
static_assert(offsetof(GasInfoStruct, name) == 0, "GasInfoStruct layout");
static_assert(offsetof(GasInfoStruct, description) == 2 * 256, "GasInfoStruct layout");
static_assert(offsetof(GasInfoStruct, literature) == 3 * 256, "GasInfoStruct layout");
static_assert(offsetof(GasInfoStruct, shortName) == 11 * 256, "GasInfoStruct layout");
static_assert(offsetof(GasInfoStruct, remark) == 12 * 256, "GasInfoStruct layout");
static_assert(offsetof(GasInfoStruct, T_min) == 13 * 256, "GasInfoStruct layout");
static_assert(offsetof(GasInfoStruct, T_max_data) == 13 * 256 + 3 * sizeof(double), "GasInfoStruct layout");

// Copies text into a text slot of the given size, cut to size - 1 characters,
// the rest of the slot zero; a null text gives an empty slot.
void GasInfoStruct_setText(char* slot, std::size_t size, const char* text);
