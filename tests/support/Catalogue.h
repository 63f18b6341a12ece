// The catalogue sampler of the tests: media drawn at random from everything a
// user can name, family by family, and states drawn from the whole input
// domain of a drawn medium, reproducible from one seed.
//
//   zelmo_test::Catalogue cat(seed);                 // a new seed per run
//   zelmo_test::Medium m = cat.draw(zelmo_test::Family::Cubic);
//   if (!m.valid) ...                                // the library refused it
//   zelmo_test::State s = cat.state(m, zelmo_test::Region::BeyondHighT);
//   double d = Vedur_VLEFluidObjectFunctions_density_pTxi(s.p, s.T, s.xiData(m), object);
//   ... << m.description() << " at " << s.description();
//
// Media: every Helmholtz fluid of the database with each of its equations of
// state and reference-state options and the record flags; water-ammonia and
// refrigerant-oil mixtures at random compositions; water on every sorbent;
// REFPROP fluids through the stand-in library (when the catalogue is given
// one); cubic mixtures of 2 to 4 random heat-atlas or XTR components with each
// cubic equation; the RUVEZOV real-time sets; spline, linear and bicubic
// tables of random sources and grids, generated or saved and loaded again;
// every gas name of the lists, random gas mixtures, moist air and exhaust
// gases; every liquid name of the lists, IIR and concentration mixtures at
// random concentrations, mixtures of pure liquids, nanofluids and user liquid
// files written by the catalogue.
//
// States: inside the range and next to its ends, the saturation lines,
// inside the two-phase region, the critical and the triple point, beyond
// every end (just past it, ten times past it, 1e300 or 1e-300) and impossible
// input (NaN, infinite, zero, negative, fractions outside [0, 1]).
//
// Drawing a medium builds it (its construction messages are kept in the
// medium); drawing a state computes its other inputs on fresh objects. Both
// send no message to a capture of the caller: the catalogue's own calls run
// with the library's messages silenced. Clear a capture after drawing anyway.
//
// Each family is drawn by its own file (CatalogueVle.cpp, CatalogueCubic.cpp,
// CatalogueRealtime.cpp, CatalogueTables.cpp, CatalogueGas.cpp,
// CatalogueLiquid.cpp): extend a family there. A new family adds a value to
// Family, a line to the family table in Catalogue.cpp and a file of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace zelmo_test {

class TempDir;

// What the catalogue draws from: one value per family of media.
enum class Family {
    Helmholtz,       // VEDUR.<fluid>(EOS=..., REF=...), flags
    WaterAmmonia,    // VEDUR.WATER|VEDUR.AMMONIA
    RefrigerantOil,  // VEDUR.OIL_THOME|VEDUR.<fluid>, VEDUR.OIL_CAVESTRI|VEDUR.<fluid>
    Sorbent,         // VEDUR.WATER|VEDUR.<sorbent>
    Refprop,         // REFPROP.<fluid> through the stand-in library
    Cubic,           // VDIWA2006.A(EOS=...)|VOVODEZO.B|...
    RealTime,        // RUVEZOV.<set>
    Table,           // INTERPOLATION.CREATESPLINE/LINEAR/BICUBICSPLINE(...), LOAD...
    Gas,             // gases, gas mixtures, moist air, exhaust gas
    Liquid,          // liquids, liquid mixtures, concentration media, nanofluids, user files
};

// The exported family a medium is called through.
enum class Interface { Vle, Gas, Liquid };

const std::vector<Family>& allFamilies();
std::string familyName(Family family);
// The family engineer's branch that owns a family's faults: vle, gas, liquid,
// cubic, realtime, tables.
std::string familyOwner(Family family);

// Where a state lies.
enum class Region {
    Inside,       // random (p, T) inside the range
    NearLowT,     // inside, next to the lowest temperature
    NearHighT,    // inside, next to the highest temperature
    NearLowP,     // inside, next to the lowest pressure
    NearHighP,    // inside, next to the highest pressure
    Saturation,   // on the bubble or the dew line (q 0 or 1)
    TwoPhase,     // inside the two-phase region (0 < q < 1)
    Critical,     // at or next to the critical point
    Triple,       // at or next to the triple point
    BeyondLowT,   // below the lowest temperature
    BeyondHighT,  // above the highest temperature
    BeyondLowP,   // below the lowest pressure (a brine's: its concentration below the admissible one)
    BeyondHighP,  // above the highest pressure (a brine's: its concentration above the admissible one)
    Impossible,   // NaN, infinite, zero, negative, fractions outside [0, 1]
};
const std::vector<Region>& allRegions();
std::string regionName(Region region);

// How far beyond a range end a state lies.
enum class Distance {
    JustPast,  // one part in 1e6 past the end
    TenTimes,  // ten times the end (a tenth of a lowest value)
    Extreme,   // 1e300 (1e-300 below a lowest value)
};

constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();

// One drawn medium: how to call it and what the library says of its range.
// Numbers the medium has not got are kUnknown.
struct Medium {
    Family family = Family::Helmholtz;
    Interface interface = Interface::Vle;
    std::string name;          // the full medium name as a user writes it
    int nc = 1;                // the caller's component count of the calls
    std::vector<double> xi;    // the first nc-1 mass fractions (empty for nc 1)
    int flags = 0;             // of object creation
    int condensingIndex = 0;   // gases: 1-based condensing component, 0 none
    std::string detail;        // what the name leaves unsaid (composition, source, grid)

    bool valid = false;        // the library builds it (creation gave an object)
    std::vector<std::string> buildMessages;  // texts its first creation sent

    // The range the library states (information records, object limits) and
    // what the catalogue knows of the medium.
    double TMin = kUnknown, TMax = kUnknown;
    double pMin = kUnknown, pMax = kUnknown;
    double hMin = kUnknown, hMax = kUnknown;  // table media: the grid's enthalpies
    double Tc = kUnknown, pc = kUnknown, dc = kUnknown;
    double Ttriple = kUnknown, ptriple = kUnknown;
    bool twoPhase = false;           // has a saturation line and a two-phase region
    bool composition = false;        // xi varies per state (liquid concentration media)
    double xiLow = 0, xiHigh = 1;    // the admissible range of xi[0] when it varies

    // The substance a one-component name asks for: molar mass (kg/mol) and
    // CAS number where the catalogue knows them independently of the record.
    double molarMass = kUnknown;
    std::string cas;

    // "<name> [nc 2, xi {0.3}, flags 7, condensing 1; detail]"
    std::string description() const;
    // The composition to hand to a call (null for none).
    const double* xiData() const { return xi.empty() ? nullptr : xi.data(); }

    // A fresh object of the medium (null when it cannot be made), and its end.
    void* create(const char* instanceName = "catalogue") const;
    void destroy(void* object) const;
};

// One drawn state: the inputs of every pair a function may take, consistent
// where the library gave them (computed on a fresh object from (p, T), or the
// saturation values), else the catalogue's own estimate.
struct State {
    Region region = Region::Inside;
    Distance distance = Distance::JustPast;  // for the Beyond regions
    double p = kUnknown, T = kUnknown, h = kUnknown, s = kUnknown, d = kUnknown, q = kUnknown;
    std::vector<double> xi;   // the composition of this state (the medium's, or drawn)
    bool consistent = false;  // p, T, h, s, d belong to one state of the medium
    // The inputs set to an impossible value ("p", "T", "d", "h", "s", "q",
    // "xi"); a call taking any of them must be refused.
    std::vector<std::string> impossible;
    std::string note;         // how it was drawn ("dew line", "q 0.37", ...)

    const double* xiData() const { return xi.empty() ? nullptr : xi.data(); }
    bool isImpossible(const std::string& input) const;
    bool beyond() const;
    // "BeyondHighT(ten times) p 1e5 T 4500 h ... s ... d ... q ... xi {...}; note"
    std::string description() const;
};

class Catalogue {
public:
    struct Options {
        // Folder of a build of the REFPROP stand-in library (librefprop.so);
        // empty: no REFPROP media are drawn.
        std::string refpropStandIn;
        // At most this many table media are built by one catalogue (each
        // costs a generation); further table draws reuse built ones.
        int maxTables = 6;
        // Draw tables with fine grids too (seconds each), not only coarse ones.
        bool fineTables = false;
    };

    explicit Catalogue(uint64_t seed);
    Catalogue(uint64_t seed, Options options);
    ~Catalogue();
    Catalogue(const Catalogue&) = delete;
    Catalogue& operator=(const Catalogue&) = delete;

    uint64_t seed() const { return seed_; }
    std::mt19937_64& random() { return random_; }

    // A medium of the family, built (see Medium::valid).
    Medium draw(Family family);
    // A medium of a family drawn at random among those the catalogue serves.
    Medium draw();
    // A state of the medium in the region; a region the medium has not got
    // (a two-phase state of a gas) gives a state inside its range, with the
    // region Inside.
    State state(const Medium& medium, Region region);
    // A state in a region drawn at random.
    State state(const Medium& medium);

    // The families this catalogue draws (REFPROP only with a stand-in).
    std::vector<Family> families() const;
    // Every name the family draws its components from (for tests of the
    // names themselves).
    std::vector<std::string> names(Family family);

    // The catalogue's folder (user liquid files, saved tables, REFPROP files),
    // first among the data-path candidates while the catalogue lives.
    const std::string& folder() const;
    int tablesBuilt() const { return tablesBuilt_; }

    // Random helpers of the family files.
    double uniform(double low, double high);
    double logUniform(double low, double high);
    int integer(int low, int high);  // inclusive
    bool chance(double probability);
    template <class T>
    const T& pick(const std::vector<T>& list) {
        return list[static_cast<size_t>(integer(0, static_cast<int>(list.size()) - 1))];
    }
    // Mass fractions of n components summing to 1 (each at least floor).
    std::vector<double> fractions(int n, double floor = 0.0);

    // For the family files: table media built so far (reused past maxTables),
    // the options, and a unique number for file names.
    std::vector<Medium>& builtTables() { return tables_; }
    void countTable() { ++tablesBuilt_; }
    const Options& options() const { return options_; }
    int serial() { return ++serial_; }
    const TempDir& temp() const;

private:
    uint64_t seed_;
    std::mt19937_64 random_;
    Options options_;
    std::unique_ptr<TempDir> temp_;
    std::vector<std::string> previousDataPaths_;
    std::vector<Medium> tables_;
    int tablesBuilt_ = 0;
    int serial_ = 0;
};

// "%.17g" of a number, and "{0.25, 0.75}" of a list: the texts of the
// descriptions.
std::string exact(double x);
std::string listText(const std::vector<double>& values);

// Builds the medium: creates one object with the library's messages captured
// into medium.buildMessages, sets valid, and reads the range from the
// library's information records and object limits. The family files call it.
void completeMedium(Medium& medium);

// A seed for a run: the environment variable's value when it is set, else a
// new one.
uint64_t seedFromEnvironment(const char* variable);

}  // namespace zelmo_test
