// Information record of a liquid model or pure liquid. Its byte layout is
// fixed: the exported information functions copy from it.
#pragma once

#include <cstddef>

struct LiquidInfoStruct {
    char name[256];          // medium name
    char code[256];          // second name or short code
    char library[256];       // library or source text
    char reference[2048];    // literature reference or "unpublished"
    char description[256];   // long name
    char note[256];          // data note
    double T_min;            // K
    double T_max;            // K
    double T_data_min;       // range of the underlying data, K
    double T_data_max;
    double xi_min;           // admissible concentration
    double xi_max;
};

static_assert(sizeof(LiquidInfoStruct) == 3376, "LiquidInfoStruct is 422 doubles");
static_assert(offsetof(LiquidInfoStruct, code) == 256, "LiquidInfoStruct layout");
static_assert(offsetof(LiquidInfoStruct, library) == 512, "LiquidInfoStruct layout");
static_assert(offsetof(LiquidInfoStruct, reference) == 768, "LiquidInfoStruct layout");
static_assert(offsetof(LiquidInfoStruct, description) == 2816, "LiquidInfoStruct layout");
static_assert(offsetof(LiquidInfoStruct, note) == 3072, "LiquidInfoStruct layout");
static_assert(offsetof(LiquidInfoStruct, T_min) == 3328, "LiquidInfoStruct layout");
static_assert(offsetof(LiquidInfoStruct, xi_max) == 3368, "LiquidInfoStruct layout");

// The default image: every text empty, the six numbers -1.
LiquidInfoStruct LiquidInfoStruct_default();

// Copies text into a field of the record, cut to the field's size and always
// terminated; a null text gives an empty field.
template <std::size_t N>
void LiquidInfoStruct_setText(char (&field)[N], const char* text) {
    std::size_t i = 0;
    if (text)
        for (; i + 1 < N && text[i]; ++i) field[i] = text[i];
    field[i] = '\0';
}
