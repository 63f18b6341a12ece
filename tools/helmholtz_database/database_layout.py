"""Which fluids, equation-of-state sets, ancillary forms and transport records
the built-in Helmholtz database holds, and the display texts of each fluid.

The numbers themselves come from the published-data files; this module only
fixes the organisation of the database.
"""

FLUIDS = [
    "1-BUTENE", "ACETONE", "AMMONIA", "ARGON", "CARBONYLSULFIDE", "CO2", "CYCLOPENTANE", "D4", "D5",
    "DEUTERIUM", "DIMETHYLCARBONATE", "DIMETHYLETHER", "ETHANE", "ETHANOL", "ETHYLBENZENE", "ETHYLENE",
    "HEAVYWATER", "HELIUM", "HYDROGEN", "HYDROGENSULFIDE", "ISOBUTANE", "ISOPENTANE", "KRYPTON", "M-XYLENE",
    "MD4M", "METHANE", "METHYLLINOLEATE", "METHYLOLEATE", "METHYLPALMITATE", "METHYLSTEARATE", "MM", "N-BUTANE",
    "N-DODECANE", "N-NONANE", "NEON", "NEOPENTANE", "NITROGEN", "NITROUSOXIDE", "O-XYLENE", "OXYGEN", "P-XYLENE",
    "PARAHYDROGEN", "PROPANE", "PROPYLENE", "R113", "R116", "R12", "R1233ZDE", "R1234YF", "R1234ZEE", "R1234ZEZ",
    "R124", "R125", "R1336MZZ", "R134A", "R141B", "R142B", "R143A", "R161", "R218", "R227EA", "R23", "R245FA",
    "R32", "R365MFC", "R404APPF", "R407CPPF", "R410APPF", "R507APPF", "RC318", "SES36", "SULFURHEXAFLUORIDE",
    "TOLUENE", "WATER", "XENON",
]
assert FLUIDS == sorted(FLUIDS) and len(FLUIDS) == 75

PSEUDO_PURE = {"R404APPF", "R407CPPF", "R410APPF", "R507APPF", "SES36"}
BLENDS = {"R404APPF", "R407CPPF", "R410APPF", "R507APPF"}

# ---------------------------------------------------------------- EOS sets

SET_ORDER = ["FE1", "FE2", "FE4", "FEK", "FEQ", "FES", "VENTALIBREFERENCEPROPERTIES", "VENTALIBTECHNICAL"]
_FES = {"AMMONIA", "ARGON", "CO2", "ETHYLENE", "METHANE", "NITROGEN", "OXYGEN", "R143A", "SULFURHEXAFLUORIDE"}
_FEK = {"ARGON", "CO2", "ETHANE", "HELIUM", "HYDROGEN", "HYDROGENSULFIDE", "ISOBUTANE", "ISOPENTANE", "METHANE",
        "N-BUTANE", "N-NONANE", "NITROGEN", "OXYGEN", "PROPANE", "WATER"}
_FE1 = {"HYDROGEN", "R125"}
_FE2 = {"R134A", "R32"}
_FE4 = {"R125"}


def eos_sets(fluid):
    codes = []
    for code, members in (("FE1", _FE1), ("FE2", _FE2), ("FE4", _FE4), ("FEK", _FEK)):
        if fluid in members:
            codes.append(code)
    if fluid != "R125":
        codes.append("FEQ")
    if fluid in _FES:
        codes.append("FES")
    if fluid == "CO2":
        codes += ["VENTALIBREFERENCEPROPERTIES", "VENTALIBTECHNICAL"]
    return codes


def default_eos(fluid):
    return "FE4" if fluid == "R125" else "FEQ"


# Sets whose ideal part is stored in Helmholtz form (the others as an
# integrated ideal-gas heat capacity).
def ideal_part_is_helmholtz_form(fluid, code):
    return code == "FEK" or (code == "FEQ" and fluid in ("HEAVYWATER", "SES36")) or (
        fluid == "R134A" and code == "FE2")


# ---------------------------------------------------------- reference states

_IIR = {"CO2", "ETHANOL", "ISOBUTANE", "N-BUTANE", "PROPANE", "PROPYLENE", "RC318", "SES36", "SULFURHEXAFLUORIDE"}
REFERENCE_POINTS = {
    "AMMONIA": ("OTH", 300.0, 1.0, 28945.7145, 159.336663374),
    "WATER": ("OTH", 300.0, 1.0, 45957.1914944, 164.005224193),
    "ARGON": ("OT0", 298.15, 101.325, 6197.0, 154.737),
    "NITROGEN": ("OT0", 298.15, 101.325, 8670.0, 191.5),
    "OXYGEN": ("OT0", 298.15, 101.325, 8680.0, 205.043),
}


def reference_state(fluid):
    """(code, T K, p kPa, h J/mol, s J/(mol K)); zeros where no point is stored."""
    if fluid in REFERENCE_POINTS:
        return REFERENCE_POINTS[fluid]
    if fluid in _IIR or fluid.startswith("R"):
        return ("IIR", 0.0, 0.0, 0.0, 0.0)
    return ("NBP", 0.0, 0.0, 0.0, 0.0)


SAT_TABLE_POINTS = {"ETHANOL": 350, "R1234YF": 250, "R134A": 250, "R404APPF": 212, "R407CPPF": 307,
                    "R410APPF": 195, "R507APPF": 152, "SES36": 307, "WATER": 700}

# ---------------------------------------------------------------- ancillaries

_DL = {"HYDROGENSULFIDE": "DL2", "ISOBUTANE": "DL2", "R125": "DL2", "WATER": "DL2", "ARGON": "DL3",
       "METHANE": "DL3", "CO2": "DL4", "ETHANE": "DL4", "ETHYLENE": "DL4", "NITROGEN": "DL4",
       "SULFURHEXAFLUORIDE": "DL6"}
_DV = {"CO2": "DV4", "DIMETHYLETHER": "DV4", "ETHYLENE": "DV4", "METHANE": "DV4", "WATER": "DV4", "ARGON": "DV5",
       "ETHANE": "DV6", "ISOBUTANE": "DV6", "NITROGEN": "DV6", "SULFURHEXAFLUORIDE": "DV6"}
_PS = {"METHANE": "PS6", "NITROGEN": "PS6", "SULFURHEXAFLUORIDE": "PS6", "WATER": "PS6"}
_ML = {f: "ML1" for f in ("AMMONIA", "ARGON", "CO2", "ETHANE", "ETHYLENE", "HELIUM", "HYDROGEN", "ISOBUTANE",
                          "ISOPENTANE", "KRYPTON", "METHANE", "N-BUTANE", "NEON", "NITROGEN", "PROPANE", "PROPYLENE",
                          "SULFURHEXAFLUORIDE", "XENON")}
_ML.update({"OXYGEN": "ML2", "PARAHYDROGEN": "MLP", "WATER": "MLW"})
_SB = {f: "SB3" for f in ("ARGON", "CO2", "HYDROGEN", "KRYPTON", "METHANE", "NEON", "NITROGEN", "OXYGEN", "XENON")}
_SB.update({"PARAHYDROGEN": "SB2", "SULFURHEXAFLUORIDE": "SB2", "WATER": "SB2"})


def ancillary_forms(fluid):
    """Form code of each ancillary slot the fluid has, in slot order."""
    forms = {}
    if fluid not in PSEUDO_PURE:
        forms["BubbleDensity"] = _DL.get(fluid, "DL1")
        forms["DewDensity"] = _DV.get(fluid, "DV3")
    forms["VaporPressure"] = _PS.get(fluid, "PS5")
    if fluid in _ML:
        forms["MeltingPressure"] = _ML[fluid]
    if fluid in _SB:
        forms["SublimationPressure"] = _SB[fluid]
    if fluid in PSEUDO_PURE:
        forms["LiquidPressure"] = "PL5"
    return forms


# ------------------------------------------------------------------ transport

NO_TRANSPORT = {"SES36"}
VISCOSITY_VS1 = {"AMMONIA", "ARGON", "CO2", "DIMETHYLETHER", "ETHANOL", "ISOBUTANE", "N-BUTANE", "N-DODECANE",
                 "N-NONANE", "NITROGEN", "OXYGEN", "PROPANE", "R113", "R116", "R134A", "TOLUENE",
                 # published correlations that fit the record form
                 "CYCLOPENTANE", "ETHANE", "HEAVYWATER", "HYDROGEN", "METHANE", "M-XYLENE", "O-XYLENE", "P-XYLENE",
                 "PARAHYDROGEN", "R125", "R23", "R404APPF", "R407CPPF", "R410APPF", "R507APPF", "HYDROGENSULFIDE",
                 "SULFURHEXAFLUORIDE", "HELIUM"}
CONDUCTIVITY_TC1 = {"AMMONIA": "NH3"}
CONDUCTIVITY_TC1.update({f: "TK3" for f in (
    "ARGON", "CO2", "DEUTERIUM", "ETHANE", "ETHANOL", "HYDROGEN", "HYDROGENSULFIDE", "ISOBUTANE", "ISOPENTANE",
    "METHYLLINOLEATE", "METHYLOLEATE", "METHYLPALMITATE", "METHYLSTEARATE", "N-BUTANE", "N-DODECANE", "N-NONANE",
    "NITROGEN", "OXYGEN", "PARAHYDROGEN", "PROPANE", "R113", "R116", "R1233ZDE", "R1234YF", "R1234ZEE", "R125",
    "R134A", "R245FA", "R32", "SULFURHEXAFLUORIDE", "TOLUENE",
    # published correlations that fit the record form
    "CYCLOPENTANE", "ETHYLBENZENE", "HEAVYWATER", "METHANE", "M-XYLENE", "O-XYLENE", "P-XYLENE")})
# The refrigerant blends' correlations have no critical enhancement, R23's and
# HELIUM's a critical term of their own that the record form cannot hold.
CONDUCTIVITY_TC1.update({f: "NUL" for f in BLENDS | {"R23", "HELIUM"}})
CRITICAL_ENHANCEMENT_TK3 = {
    "ACETONE", "ARGON", "CO2", "CYCLOPENTANE", "D4", "D5", "DEUTERIUM", "DIMETHYLCARBONATE", "DIMETHYLETHER",
    "ETHANE", "ETHANOL", "ETHYLENE", "HYDROGEN", "HYDROGENSULFIDE", "ISOBUTANE", "ISOPENTANE", "MD4M", "METHANE",
    "METHYLLINOLEATE", "METHYLOLEATE", "METHYLPALMITATE", "METHYLSTEARATE", "MM", "N-BUTANE", "N-DODECANE",
    "N-NONANE", "NITROGEN", "OXYGEN", "PARAHYDROGEN", "PROPANE", "PROPYLENE", "R113", "R116", "R1233ZDE", "R1234YF",
    "R1234ZEE", "R1234ZEZ", "R124", "R125", "R134A", "R141B", "R161", "R227EA", "R245FA", "R32", "R365MFC",
    "SULFURHEXAFLUORIDE", "TOLUENE", "WATER",
    # published parameters of the conductivity or the ECS model
    "ETHYLBENZENE", "HEAVYWATER", "M-XYLENE", "O-XYLENE", "P-XYLENE", "R142B", "R218", "RC318", "R1336MZZ"}
assert len(CRITICAL_ENHANCEMENT_TK3) == 58

# Extended corresponding states: (reference fluid, critical-enhancement code, LJ_flag).
ECS = {}
for _ref, _code, _members in (
        ("PROPANE", "NUL", "1-BUTENE ETHANOL M-XYLENE NEOPENTANE"),
        ("PROPANE", "TK3", "ACETONE CYCLOPENTANE DIMETHYLETHER METHYLLINOLEATE METHYLOLEATE METHYLPALMITATE "
                           "METHYLSTEARATE PROPYLENE R124 R141B R227EA R245FA R32 SULFURHEXAFLUORIDE TOLUENE"),
        ("PROPANE", "TK6", "R125 R142B R218 RC318"),
        ("R134A", "NUL", "AMMONIA CO2 HEAVYWATER HYDROGENSULFIDE PROPANE R113 R12 R134A R143A R23 WATER"),
        ("R134A", "TK3", "DIMETHYLCARBONATE R116 R1234YF R1234ZEE R1234ZEZ R365MFC R1233ZDE"),
        ("R134A", "TK6", "R1336MZZ"),
        ("NITROGEN", "NUL", "ARGON DEUTERIUM ETHANE ETHYLENE HELIUM HYDROGEN ISOBUTANE ISOPENTANE KRYPTON N-BUTANE "
                            "N-NONANE NEON NITROGEN NITROUSOXIDE OXYGEN PARAHYDROGEN XENON"),
        ("NITROGEN", "TK3", "METHANE MM R161"),
        ("NITROGEN", "TK6", "N-DODECANE"),
        ("C12", "NUL", "D4"),
        ("C12", "TK3", "D5 MD4M")):
    for _f in _members.split():
        ECS[_f] = (_ref, _code, 0 if _f in ("R1233ZDE", "R1336MZZ") else 1)
assert len(ECS) == 66

# ECS records whose critical-enhancement code "TK6" (a model this library does
# not have) is replaced by "TK3" with the published parameters, so that the
# published shape factors are used. ETHYLBENZENE gets an ECS record for its
# viscosity (its conductivity has a correlation of its own).
ECS_CODE_REPLACED = {"R142B": "TK3", "R218": "TK3", "RC318": "TK3", "R1336MZZ": "TK3"}
ECS_ADDED = {"ETHYLBENZENE": ("PROPANE", "TK3", 1)}

# The ECS reference fluid "C12" is n-dodecane, held as N-DODECANE.
ECS_REFERENCE_NAME = {"C12": "N-DODECANE"}

NO_SURFACE_TENSION = {"CYCLOPENTANE", "D4", "D5", "DIMETHYLCARBONATE", "ETHYLBENZENE", "MD4M", "METHYLLINOLEATE",
                      "METHYLOLEATE", "METHYLPALMITATE", "METHYLSTEARATE", "MM", "NEOPENTANE", "O-XYLENE",
                      "P-XYLENE", "SES36", "R1336MZZ"}


def transport_models(fluid):
    """Transport records the fluid holds: name -> detail (VS1 and CI1 ->
    None, TC1 -> critical-enhancement code, ECS -> (reference, code, LJ_flag))."""
    if fluid in NO_TRANSPORT:
        return {}
    models = {}
    if fluid in VISCOSITY_VS1:
        models["Viscosity"] = "VS1"
        models["ViscosityReducedCrossSection"] = "CI1"
    if fluid in CONDUCTIVITY_TC1:
        models["ThermalConductivity"] = CONDUCTIVITY_TC1[fluid]
    if fluid in CRITICAL_ENHANCEMENT_TK3:
        models["CriticalEnhancement"] = "TK3"
    if fluid in ECS:
        reference, code, lj_flag = ECS[fluid]
        models["ExtendedCorrespondingStates"] = (reference, ECS_CODE_REPLACED.get(fluid, code), lj_flag)
    elif fluid in ECS_ADDED:
        models["ExtendedCorrespondingStates"] = ECS_ADDED[fluid]
    if fluid not in NO_SURFACE_TENSION:
        models["SurfaceTension"] = "ST1"
    return models


# ------------------------------------------------------------- display texts

# fluid: (ShortName, Fullname, Synonym, Family)
DISPLAY = {
    "1-BUTENE": ("1-butene", "but-1-ene", "1-butylene", "n-alkene"),
    "ACETONE": ("acetone", "propan-2-one", "dimethyl ketone", "ketone"),
    "AMMONIA": ("ammonia", "ammonia", "R717", "other"),
    "ARGON": ("argon", "argon", "R740", "cryogen"),
    "CARBONYLSULFIDE": ("COS", "carbonyl sulfide", "carbon oxide sulfide", "other"),
    "CO2": ("CO2", "carbon dioxide", "R744", "other"),
    "CYCLOPENTANE": ("cyclopentane", "cyclopentane", "", "cyclo-alkane"),
    "D4": ("D4", "octamethylcyclotetrasiloxane", "", "siloxane"),
    "D5": ("D5", "decamethylcyclopentasiloxane", "", "siloxane"),
    "DEUTERIUM": ("deuterium", "deuterium", "D2", "cryogen"),
    "DIMETHYLCARBONATE": ("DMC", "dimethyl carbonate", "", "ester"),
    "DIMETHYLETHER": ("DME", "methoxymethane", "dimethyl ether, RE170", "ether"),
    "ETHANE": ("ethane", "ethane", "R170", "n-alkane"),
    "ETHANOL": ("ethanol", "ethanol", "ethyl alcohol", "alcohol"),
    "ETHYLBENZENE": ("ethylbenzene", "ethylbenzene", "phenylethane", "aromatic"),
    "ETHYLENE": ("ethylene", "ethene", "ethylene, R1150", "n-alkene"),
    "HEAVYWATER": ("D2O", "deuterium oxide", "heavy water", "other"),
    "HELIUM": ("helium", "helium-4", "R704", "cryogen"),
    "HYDROGEN": ("hydrogen", "hydrogen (normal)", "R702", "cryogen"),
    "HYDROGENSULFIDE": ("H2S", "hydrogen sulfide", "", "other"),
    "ISOBUTANE": ("isobutane", "2-methylpropane", "isobutane, R600a", "br-alkane"),
    "ISOPENTANE": ("isopentane", "2-methylbutane", "isopentane, R601a", "br-alkane"),
    "KRYPTON": ("krypton", "krypton", "R784", "cryogen"),
    "M-XYLENE": ("m-xylene", "1,3-dimethylbenzene", "m-xylene", "aromatic"),
    "MD4M": ("MD4M", "tetradecamethylhexasiloxane", "", "siloxane"),
    "METHANE": ("methane", "methane", "R50", "n-alkane"),
    "METHYLLINOLEATE": ("methyl linoleate", "methyl (9Z,12Z)-octadeca-9,12-dienoate", "methyl linoleate", "ester"),
    "METHYLOLEATE": ("methyl oleate", "methyl (9Z)-octadec-9-enoate", "methyl oleate", "ester"),
    "METHYLPALMITATE": ("methyl palmitate", "methyl hexadecanoate", "methyl palmitate", "ester"),
    "METHYLSTEARATE": ("methyl stearate", "methyl octadecanoate", "methyl stearate", "ester"),
    "MM": ("MM", "hexamethyldisiloxane", "", "siloxane"),
    "N-BUTANE": ("butane", "butane", "n-butane, R600", "n-alkane"),
    "N-DODECANE": ("dodecane", "dodecane", "n-dodecane", "n-alkane"),
    "N-NONANE": ("nonane", "nonane", "n-nonane", "n-alkane"),
    "NEON": ("neon", "neon", "R720", "cryogen"),
    "NEOPENTANE": ("neopentane", "2,2-dimethylpropane", "neopentane", "br-alkane"),
    "NITROGEN": ("nitrogen", "nitrogen", "R728", "cryogen"),
    "NITROUSOXIDE": ("N2O", "dinitrogen monoxide", "nitrous oxide", "other"),
    "O-XYLENE": ("o-xylene", "1,2-dimethylbenzene", "o-xylene", "aromatic"),
    "OXYGEN": ("oxygen", "oxygen", "R732", "cryogen"),
    "P-XYLENE": ("p-xylene", "1,4-dimethylbenzene", "p-xylene", "aromatic"),
    "PARAHYDROGEN": ("parahydrogen", "parahydrogen", "", "cryogen"),
    "PROPANE": ("propane", "propane", "R290", "n-alkane"),
    "PROPYLENE": ("propylene", "propene", "propylene, R1270", "n-alkene"),
    "R113": ("R113", "1,1,2-trichloro-1,2,2-trifluoroethane", "CFC-113", "halocb"),
    "R116": ("R116", "hexafluoroethane", "FC-116", "halocb"),
    "R12": ("R12", "dichlorodifluoromethane", "CFC-12", "halocb"),
    "R1233ZDE": ("R1233zd(E)", "trans-1-chloro-3,3,3-trifluoropropene", "HCFO-1233zd(E)", "halocb"),
    "R1234YF": ("R1234yf", "2,3,3,3-tetrafluoropropene", "HFO-1234yf", "halocb"),
    "R1234ZEE": ("R1234ze(E)", "trans-1,3,3,3-tetrafluoropropene", "HFO-1234ze(E)", "halocb"),
    "R1234ZEZ": ("R1234ze(Z)", "cis-1,3,3,3-tetrafluoropropene", "HFO-1234ze(Z)", "halocb"),
    "R124": ("R124", "1-chloro-1,2,2,2-tetrafluoroethane", "HCFC-124", "halocb"),
    "R125": ("R125", "pentafluoroethane", "HFC-125", "halocb"),
    "R1336MZZ": ("R1336mzz(Z)", "cis-1,1,1,4,4,4-hexafluoro-2-butene", "HFO-1336mzz(Z)", "halocb"),
    "R134A": ("R134a", "1,1,1,2-tetrafluoroethane", "HFC-134a", "halocb"),
    "R141B": ("R141b", "1,1-dichloro-1-fluoroethane", "HCFC-141b", "halocb"),
    "R142B": ("R142b", "1-chloro-1,1-difluoroethane", "HCFC-142b", "halocb"),
    "R143A": ("R143a", "1,1,1-trifluoroethane", "HFC-143a", "halocb"),
    "R161": ("R161", "fluoroethane", "HFC-161", "halocb"),
    "R218": ("R218", "octafluoropropane", "FC-218", "halocb"),
    "R227EA": ("R227ea", "1,1,1,2,3,3,3-heptafluoropropane", "HFC-227ea", "halocb"),
    "R23": ("R23", "trifluoromethane", "HFC-23", "halocb"),
    "R245FA": ("R245fa", "1,1,1,3,3-pentafluoropropane", "HFC-245fa", "halocb"),
    "R32": ("R32", "difluoromethane", "HFC-32", "halocb"),
    "R365MFC": ("R365mfc", "1,1,1,3,3-pentafluorobutane", "HFC-365mfc", "halocb"),
    "R404APPF": ("R404A", "R404A (R125/R143a/R134a 44/52/4 % by mass), pseudo-pure fluid", "R404A", "halocb"),
    "R407CPPF": ("R407C", "R407C (R32/R125/R134a 23/25/52 % by mass), pseudo-pure fluid", "R407C", "halocb"),
    "R410APPF": ("R410A", "R410A (R32/R125 50/50 % by mass), pseudo-pure fluid", "R410A", "halocb"),
    "R507APPF": ("R507A", "R507A (R125/R143a 50/50 % by mass), pseudo-pure fluid", "R507A", "halocb"),
    "RC318": ("RC318", "octafluorocyclobutane", "FC-C318", "halocb"),
    "SES36": ("SES36", "SES36 (azeotropic blend of R365mfc and a perfluoropolyether), pseudo-pure fluid", "",
              "other"),
    "SULFURHEXAFLUORIDE": ("SF6", "sulfur hexafluoride", "", "other"),
    "TOLUENE": ("toluene", "methylbenzene", "toluene", "aromatic"),
    "WATER": ("water", "water", "R718", "other"),
    "XENON": ("xenon", "xenon", "", "cryogen"),
}
assert sorted(DISPLAY) == FLUIDS

# Heating value (kJ/mol) where one is stored: the superior heating value of
# methane at 25 degC.
HEATING_VALUE = {"METHANE": 890.63}
