// The index by task at the head of docs/functions.md: what a user wants to
// do, the functions that do it, and the guide that explains it. A name ending
// in '*' stands for every function that begins with it. The generator fails
// when a name or a pattern of this table matches no exported function.
#pragma once

namespace zelmo_tools {

// One row of the index table. taskIndex pastes task and guide into a Markdown table row unescaped,
// so a vertical bar or a line break in either would split the row; only functions is looked up
// among the parsed declarations.
struct FunctionTask {
    // Becomes the first cell of the row word for word.
    const char* task;
    // Split with stream extraction, so any run of blanks separates two entries, and the cell lists
    // them in the order given here. The star counts only as the last character of an entry; what
    // precedes it is compared as a case-sensitive prefix. An entry links to the section of the
    // first declaration it matches, even when a pattern's matches spread over several headers.
    const char* functions;  // names and patterns, separated by blanks
    // Copied as it stands into the last cell. The target is relative to docs/functions.md, which
    // is why the README entries climb one folder with "../".
    const char* guide;      // a link text and target, "[VLE fluids](vle-fluids.md)"
};

// Rows appear in the document in this order. Where a list runs over several literals, each piece
// but the last needs its trailing blank: the compiler joins them, and without it two names would
// fuse into one word that matches nothing. Rows may overlap: Vedur_Gas_* also takes in
// Vedur_Gas_isValid, named in an earlier row, but not Vedur_GasFunctions_*, because the underscore
// belongs to the prefix. The lookup runs from table to declarations only, so a new function that
// no row covers is not reported by taskIndex.
inline constexpr FunctionTask kFunctionTasks[] = {
    {"Set up: the version, the data folders, where messages go",
     "Vedur_version Vedur_setDataPaths Vedur_getDataPath Vedur_redirectModelicaFormatMessage "
     "Vedur_redirectModelicaFormatError Vedur_redirectDymolaErrorFunction",
     "[README: data path, messages](../README.md#data-path)"},
    {"Check a medium name before using it",
     "Vedur_VLEFluid_isValid Vedur_Gas_isValid Vedur_Liquid_isValid Vedur_numMediumsInArray",
     "[README: medium names](../README.md#medium-names)"},
    {"Make and release an object (one per model instance, the fast path)",
     "Vedur_VLEFluid_createExternalObject Vedur_VLEFluid_destroyExternalObject Vedur_Gas_createExternalObject "
     "Vedur_Gas_destroyExternalObject Vedur_Liquid_createExternalObject Vedur_Liquid_destroyExternalObject",
     "[VLE fluids](vle-fluids.md)"},
    {"A property of a VLE fluid (refrigerant, water, table, mixture, cubic, REFPROP or real-time medium) at a "
     "state, on an object",
     "Vedur_VLEFluidObjectFunctions_*", "[VLE fluids](vle-fluids.md)"},
    {"The same by medium name, without an object", "Vedur_VLEFluidFunctions_*", "[VLE fluids](vle-fluids.md)"},
    {"Dew and bubble values, the critical point, the saturation line",
     "Vedur_VLEFluidObjectFunctions_dewTemperature_pxi Vedur_VLEFluidObjectFunctions_bubblePressure_Txi "
     "Vedur_VLEFluid_saturationProperties_* Vedur_VLEFluid_criticalDataRecord_xi",
     "[VLE fluids](vle-fluids.md)"},
    {"Several properties of a state in one call, and their time derivatives",
     "Vedur_VLEFluid_properties_* Vedur_VLEFluid_additionalProperties_* Vedur_VLEFluid_transportProperties_* "
     "Vedur_VLEFluid_VLEProperties_* Vedur_VLEFluid_der_*",
     "[VLE fluids](vle-fluids.md)"},
    {"Cached values and time derivatives of single properties", "Vedur_VLEFluid_Cached_*",
     "[VLE fluids](vle-fluids.md)"},
    {"What a medium is: names, reference state, ranges, critical and triple data",
     "Vedur_getVLEFluidInformation_* Vedur_getGasInformation_* Vedur_getLiquidInformation_*",
     "[VLE fluids](vle-fluids.md)"},
    {"Gases and gas mixtures", "Vedur_GasObjectFunctions_* Vedur_GasFunctions_* Vedur_Gas_*",
     "[gases](gases.md)"},
    {"Moist air and humid gases: humidity, dew and wet-bulb temperatures",
     "Vedur_MoistAirObjectFunctions_* Vedur_MoistAirFunctions_* Vedur_MoistAir_* Vedur_GasMixture_*",
     "[gases](gases.md)"},
    {"One substance of a gas data set without a medium", "NASA_* VDIWA_* vdi4670_* XTR_*",
     "[gas data sets](gas-data.md)"},
    {"Liquids, brines and liquid mixtures",
     "Vedur_LiquidObjectFunctions_* Vedur_LiquidFunctions_* Vedur_Liquid_*", "[liquids](liquids.md)"},
    {"Real-time refrigerant records", "createRTRefrigerant destroyRTRefrigerant RT_*", "[real-time](realtime.md)"},
    {"An air-cooled evaporator or condenser (NTU)",
     "Vedur_NTU_createExternalObject Vedur_NTU_destroyExternalObject Vedur_NTUObjectFunctions_*",
     "[NTU](ntu.md)"},
    {"A variable time delay (library timedelay)",
     "initVornDelay deleteVornDelay setVornDelayValue getVornDelayValuesAtTimes getVornDelayValuesAtTime",
     "[timedelay](timedelay.md)"},
    {"Lists of the media, and freeing all memory",
     "Vedur_getAllGasNames Vedur_getAllLiquidNames Vedur_getAllCondensingGasNames "
     "Vedur_getAllAdsorptionAndAbsorptionNames Vedur_freeAllMemory",
     "[README: lists and memory](../README.md#medium-name-lists-and-releasing-memory)"},
    {"Roots of one's own functions, Prandtl number and kinematic viscosity",
     "zbrent zbrent_p zbrentStart GetRoot constructInternalSolver prandtl kinematicViscosity",
     "[numeric helpers](numeric-helpers.md)"},
};

}  // namespace zelmo_tools
