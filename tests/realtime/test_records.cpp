/*
 * Checks how a record is picked by name and what a new record holds. The lookup tests run on a
 * private table whose entries carry different molar masses, so the mass of the chosen record shows
 * which entry matched. The library's own table is then held against the same list of names, and a
 * record built on a synthetic set is compared with that set's arrays pointer by pointer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "SyntheticSets.h"

namespace test_records {

using namespace rt_test;
using Vedur::RT_UNSET;
using Vedur::RTDataSet;
using Vedur::RTDataSetName;

namespace {

// The order counts: entry k gets molar mass k + 1 in NameTable and must be entry k of the
// library's table.
const char* const kNames[6] = {"RARAZIRIR_R407C",   "RARAZIRIR_CO2",   "RARAZIRIR_R134A",
                               "RARAZIRIR_R1234YF", "RARAZIRIR_R410A", "RARAZIRIR_WATER"};

// Six copies of the exact set told apart by their molar mass 1 .. 6.
struct NameTable {
    // names points into sets and sets into general, so a copied table would still refer to the
    // arrays of the original.
    Vedur::GeneralData general[6];
    RTDataSet sets[6];
    RTDataSetName names[6];
    NameTable() {
        for (int k = 0; k < 6; ++k) {
            general[k] = exact::set().general;
            // Starting at 1 keeps 0 free as the answer for "no record".
            general[k].molarMass = k + 1;
            sets[k] = exact::set().set;
            // Without this the copied set keeps the pointer it was copied with, and the six
            // entries could not be told apart.
            sets[k].generalData = &general[k];
            names[k] = {kNames[k], &sets[k]};
        }
    }
    // Molar mass of the set the name selects, 0 for none.
    double select(const char* name) const {
        RTRefrigerant* r = Vedur::createRTRefrigerantFromTable(name, names, 6);
        const double m = r ? RT_molarMass(r) : 0;
        destroyRTRefrigerant(r);
        return m;
    }
};

TEST(RTRecords, NamesMatchInAnyLetterCaseAndOnlyExactly) {
    const NameTable table;
    struct Case {
        const char* name;
        double molarMass;
    };
    // Six hits in mixed case, then misses that differ by a blank at either end, a missing or extra
    // last character, or the prefix.
    const Case cases[] = {
        {"RARAZIRIR_R407C", 1},   {"rarazirir_co2", 2},     {"Rarazirir_R134a", 3}, {"rarazirir_r1234yf", 4},
        {"RaRaZiRiR_r410A", 5},   {"rarazirir_water", 6},   {"RARAZIRIR_R744", 0},  {"RARAZIRIR_CO2 ", 0},
        {" RARAZIRIR_CO2", 0},    {"RARAZIRIR_CO", 0},      {"RARAZIRIR_CO2X", 0},  {"CO2", 0},
        {"", 0},                  {"RARAZIRIR_R718", 0},    {"VEDUR.CO2", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(table.select(c.name), c.molarMass) << "\"" << c.name << "\"";
    EXPECT_EQ(table.select(nullptr), 0);
}

TEST(RTRecords, NamesOf256CharactersOrMoreNeverMatch) {
    // Entries whose names are 255 and 256 characters long.
    const std::string n255(255, 'A'), n256(256, 'B'), n300 = "RARAZIRIR_CO2" + std::string(287, ' ');
    NameTable base;
    // The entries hold bare pointers into the three strings, which must therefore outlive every
    // lookup.
    RTDataSetName names[3] = {{n255.c_str(), &base.sets[0]}, {n256.c_str(), &base.sets[1]}, {n300.c_str(), &base.sets[2]}};
    auto select = [&](const std::string& name) {
        RTRefrigerant* r = Vedur::createRTRefrigerantFromTable(name.c_str(), names, 3);
        const double m = r ? RT_molarMass(r) : 0;
        destroyRTRefrigerant(r);
        return m;
    };
    // 255 is the longest length that matches, here also across letter case.
    EXPECT_EQ(select(std::string(255, 'a')), 1);
    // The name equals its entry byte for byte; its length alone rules it out.
    EXPECT_EQ(select(n256), 0);
    EXPECT_EQ(select(n300), 0);
    EXPECT_EQ(select(std::string(10000, 'a')), 0);
}

TEST(RTRecords, ArbitraryBytesGiveNoRecord) {
    const NameTable table;
    std::mt19937 rng(3);
    for (int i = 0; i < 2000; ++i) {
        std::string name(rng() % 300, ' ');
        // Bytes run from 1 to 255, so no zero cuts the name short.
        for (char& c : name) c = static_cast<char>(1 + rng() % 255);
        // Every third name long enough starts like the real ones, so the first letters alone
        // cannot reject it.
        if (i % 3 == 0 && name.size() > 5) std::memcpy(&name[0], "rArAz", 5);
        EXPECT_EQ(table.select(name.c_str()), 0);
    }
}

TEST(RTRecords, LibraryNameTable) {
    int count = 0;
    const RTDataSetName* names = Vedur::rtDataSetNames(&count);
    ASSERT_EQ(count, 6);
    for (int k = 0; k < 6; ++k) {
        EXPECT_STREQ(names[k].name, kNames[k]);
        RTRefrigerant* r = createRTRefrigerant(kNames[k]);
        // An entry may come without a set; creating a record by its name must then give null.
        EXPECT_EQ(r != nullptr, names[k].set != nullptr) << kNames[k];
        destroyRTRefrigerant(r);
    }
    EXPECT_EQ(createRTRefrigerant("RARAZIRIR_R744"), nullptr);
    EXPECT_EQ(createRTRefrigerant(nullptr), nullptr);
    destroyRTRefrigerant(nullptr);
}

TEST(RTRecords, NewRecordBindsItsTablesWithEmptyCaches) {
    const SyntheticSet& set = smooth::set();
    Record r(set);
    EXPECT_EQ(r->generalData, &set.general);
    EXPECT_EQ(r->pressureData, set.pressures.data());
    EXPECT_EQ(r->satData, set.sat.data());
    // The families must stand in the order of the rows of set.curves.
    const double* const* families[6] = {r->TData, r->vData, r->sData, r->NuData, r->KappaData, r->LambdaData};
    for (int f = 0; f < 6; ++f) {
        for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(families[f][slot], set.set.curves[f][slot]);
        // This set has no own L2 tables.
        EXPECT_EQ(families[f][Vedur::RT_SLOT_L2], families[f][Vedur::RT_SLOT_L1]);
    }
    for (double key : {r->h_l, r->h_v, r->satKeyP, r->satKeyT, r->addKeyP, r->addKeyT}) EXPECT_EQ(key, RT_UNSET);
    for (const Vedur::CurveEntry* e : {&r->TEntry, &r->vEntry, &r->sEntry, &r->kappaEntry, &r->lambdaEntry, &r->nuEntry}) {
        EXPECT_EQ(e->keyP, RT_UNSET);
        EXPECT_EQ(e->keyH, RT_UNSET);
        EXPECT_EQ(e->startIndex, 0);
        EXPECT_EQ(e->region, 0);
    }
    // Isobar E supplies the critical values and isobar 0 the triple values; column 6 is a volume,
    // hence the reciprocal for the density.
    const int E = set.E();
    EXPECT_EQ(r->T_c, set.sat_at(3, E));
    EXPECT_EQ(r->p_c, set.pressures[E]);
    EXPECT_EQ(r->d_c, 1 / set.sat_at(6, E));
    EXPECT_EQ(r->s_c, set.sat_at(12, E));
    EXPECT_EQ(r->h_c, set.sat_at(0, E));
    EXPECT_EQ(r->p_triple, set.pressures[0]);
    EXPECT_EQ(r->T_triple, set.sat_at(3, 0));
}

}  // namespace

}  // namespace test_records
