#!/usr/bin/env python3
"""Generates the table of the export input test from the public header.

Reads the preprocessed public header (every exported prototype with its
argument names), gives every argument a kind by the rules below and writes
one C++ table entry per function: its name, family, return form, the kinds of
its arguments and a caller that invokes it with values from an argument
block. An argument whose kind no rule gives fails the generation, so a new
export cannot escape the test unnoticed.

usage: generate_export_calls.py <preprocessed header> <output .inc>
"""
import re
import sys

# Families by name prefix, tried in order: (regular expression, family).
FAMILIES = [
    (r"Vedur_VLEFluid_createExternalObject", "vle_create"),
    (r"Vedur_VLEFluid_isValid$", "vle_create"),
    (r"Vedur_getVLEFluidInformation_name", "vle_create"),
    (r"Vedur_VLEFluid_destroyExternalObject|Vedur_VLEFluid_useSolverMutex", "excluded"),
    (r"Vedur_VLEFluidFunctions_", "vle_name"),
    (r"Vedur_VLEFluidObjectFunctions_|Vedur_VLEFluid_|Vedur_getVLEFluidInformation_pointer", "vle_object"),
    (r"Vedur_Gas_createExternalObject|Vedur_Gas_isValid|Vedur_getGasInformation_name", "gas_create"),
    (r"Vedur_Gas_destroyExternalObject", "excluded"),
    (r"Vedur_MoistAirFunctions_", "moistair_name"),
    (r"Vedur_MoistAirObjectFunctions_", "moistair_object"),
    (r"Vedur_GasFunctions_", "gas_name"),
    (r"Vedur_GasObjectFunctions_|Vedur_Gas_|Vedur_MoistAir_|Vedur_GasMixture_|Vedur_getGasInformation_pointer",
     "gas_object"),
    (r"Vedur_Liquid_createExternalObject|Vedur_Liquid_isValid|Vedur_getLiquidInformation_name", "liquid_create"),
    (r"Vedur_Liquid_destroyExternalObject", "excluded"),
    (r"Vedur_LiquidFunctions_", "liquid_name"),
    (r"Vedur_LiquidObjectFunctions_|Vedur_Liquid_|Vedur_getLiquidInformation_pointer", "liquid_object"),
    (r"(der_)?(NASA_|vdi4670_|VDIWA_|XTR_)", "data"),
    (r"RT_", "realtime"),
    (r"createRTRefrigerant|destroyRTRefrigerant", "excluded"),
    (r"Vedur_NTUObjectFunctions_", "ntu"),
    (r"Vedur_NTU_", "excluded"),
    (r"kinematicViscosity|prandtl", "numerics"),
    (r".", "excluded"),
]

# Why the excluded functions are not part of the input test.
EXCLUDED_REASONS = {
    "destroy": "releases an object; a null object is documented as harmless",
    "global": "library set-up, message routing, lists and tests of the caller's own values",
    "solver": "root finders that call the caller's own functions",
}

# Kinds of arguments: (family regular expression or None, function regular
# expression or None, type, name regular expression) -> kind. The first rule
# that matches decides.
RULES = [
    # Outputs.
    (None, r"RT_pressure_specificEnthalpy_vT", "double*", r"^(h|p)$", "START"),
    (None, None, "double*", r"^(xi_l|xi_v|xi|drhodxi|drhodxi_ph|M|h_i|p_i|humRatioxidg|der_xi_l|der_drhodxi_ph)$",
     "OUT_VECTOR"),
    (None, None, "double*", r".*", "OUT"),
    (None, None, "int*", r"^(zone|phase)$", "OUT_INT"),
    (None, None, "int*", r"^nc$", "OUT_INT"),
    # Records and objects.
    (None, None, "RTRefrigerant*", r".*", "RECORD"),
    (None, None, "void*", r"^object$", "OBJECT"),
    (None, None, "void*", r"^object(A|B)$", "OBJECT"),
    (None, None, "VLEFluidInformation*", r".*", "INFO"),
    (None, None, "LiquidInfoRecord*", r".*", "INFO"),
    # Texts and functions.
    (None, None, "const char*", r"^mediumName$", "NAME"),
    (None, None, "const char*", r"^instanceName$", "ANY_TEXT"),
    (None, None, "const char*", r"^(identifier|name)$", "LOOKUP_TEXT"),
    (None, None, "VedurFormatFunction", r".*", "CALLBACK"),
    (None, None, "VedurErrorLevelFunction", r".*", "CALLBACK"),
    # Compositions.
    (None, None, "const double*", r"^xi$", "XI"),
    (None, None, "const double*", r"^xi_dg$", "XI_DRY"),
    (None, None, "const double*", r"^humRatioxidg$", "HUMRATIO_DRY"),
    (None, None, "const double*", r"^gasXi$", "XI_GAS"),
    (None, None, "const double*", r"^vleXi$", "XI_VLE"),
    (None, None, "const double*", r"^der_xi$", "IGNORED_VECTOR"),
    # Counts and indices.
    (None, None, "int", r"^nc$", "NC"),
    (None, None, "int", r"^n$", "INDEX"),
    (None, None, "int", r"^condensingIndex$", "CONDENSING"),
    (None, None, "int", r"^flags$", "FLAGS"),
    (None, None, "int", r"^(id|i|index|row)$", "ROW"),
    (None, None, "int", r"^transportId$", "TRANSPORT_ROW"),
    (None, None, "int", r"^interval$", "INTERVAL"),
    # Doubles: not used by the function.
    (None, r"_Tr25$", "double", r"^T$", "IGNORED"),
    (None, r"TpS$", "double", r"^unused$", "IGNORED"),
    # Doubles: positive quantities.
    (None, None, "double", r"^(p|T|d|v|pGas|pVLE|TwetBulb|Z|rho|theta|theta25|thetaMinus25|p_sat|eta|cp|lambda)$",
     "POSITIVE"),
    # Doubles: any finite number.
    (None, None, "double", r"^(h|s|hA|hB|hGas|hVLE|mGas|mVLE|Y|kAFraction|target|dTdt|dpdt|rate)$", "FINITE"),
    (None, None, "double", r"^der_(p|h|T|d|s)$", "FINITE"),
    (None, r"saturationProperties_(hpxi|spxi|sTxi)", "double", r"^(pA|pB|TA|TB)$", "POSITIVE"),
    # Doubles: bounded.
    (None, None, "double", r"^(q|xi|xis|xiVapor|x[1-8])$", "UNIT"),
    (None, None, "double", r"^phi$", "PERCENT"),
    (None, None, "double", r"^(humRatio|kA|p_w)$", "NONNEGATIVE"),
]

# Return forms.
RETURNS = {"double": "DOUBLE", "int": "INT", "void": "VOID", "void*": "POINTER", "const char*": "TEXT",
           "GasInformation": "STRUCT", "VLEFluidInformation*": "POINTER", "LiquidInfoRecord*": "POINTER",
           "RTRefrigerant*": "POINTER", "InternalSolver*": "POINTER"}


def family_of(name):
    for pattern, family in FAMILIES:
        if re.match(pattern, name):
            return family
    raise SystemExit(f"no family for {name}")


def kind_of(family, function, type_, name):
    for fam, fun, t, pattern, kind in RULES:
        if fam and not re.match(fam, family):
            continue
        if fun and not re.search(fun, function):
            continue
        if t != type_ or not re.match(pattern, name):
            continue
        return kind
    return None


def prototypes(text):
    text = re.sub(r"\s+", " ", text)
    for statement in text.split(";"):
        statement = statement.strip()
        if ("(" not in statement or statement.startswith("typedef") or "{" in statement or "}" in statement or
                "(*" in statement):
            continue
        m = re.match(r"^(.*?)\b([A-Za-z_]\w*)\s*\((.*)\)$", statement)
        if not m:
            continue
        ret, name, args = m.group(1).strip(), m.group(2), m.group(3).strip()
        ret = re.sub(r"\s*\*", "*", ret)
        params = []
        if args and args != "void":
            for a in args.split(","):
                a = re.sub(r"\s*\*\s*", "* ", a.strip())
                parts = a.rsplit(" ", 1)
                if len(parts) != 2:
                    raise SystemExit(f"{name}: unnamed argument '{a}'")
                params.append((parts[0].strip().replace("* ", "*"), parts[1].strip()))
        yield ret, name, params


# Member of the argument block that carries each kind, and its C++ type.
SLOTS = {
    "POSITIVE": "d", "FINITE": "d", "UNIT": "d", "PERCENT": "d", "NONNEGATIVE": "d", "IGNORED": "d",
    "NC": "i", "INDEX": "i", "CONDENSING": "i", "FLAGS": "i", "ROW": "i", "TRANSPORT_ROW": "i", "INTERVAL": "i",
    "XI": "v", "XI_DRY": "v", "HUMRATIO_DRY": "v", "XI_GAS": "v", "XI_VLE": "v", "IGNORED_VECTOR": "v",
    "OUT": "o", "OUT_VECTOR": "o", "START": "o", "OUT_INT": "oi",
    "OBJECT": "p", "RECORD": "p", "INFO": "p",
    "NAME": "t", "ANY_TEXT": "t", "LOOKUP_TEXT": "t", "CALLBACK": "f",
}


def argument(kind, type_, index):
    slot = SLOTS[kind]
    if slot == "f":
        return f"reinterpret_cast<{type_}>(a.f[{index}])"
    if slot == "p":
        return f"static_cast<{type_}>(a.p[{index}])"
    return f"a.{slot}[{index}]"


def main():
    source, target = sys.argv[1], sys.argv[2]
    text = open(source).read()
    entries, unknown, seen = [], [], set()
    for ret, name, params in prototypes(text):
        if name in seen:
            continue
        seen.add(name)
        family = family_of(name)
        if family == "excluded":
            entries.append(f'    {{"{name}", "excluded", Return::VOID, {{}}, nullptr, {{}}}},')
            continue
        kinds = []
        for type_, pname in params:
            kind = kind_of(family, name, type_, pname)
            if kind is None:
                unknown.append(f"{name}: {type_} {pname}")
            kinds.append(kind)
        if any(k is None for k in kinds):
            continue
        if ret not in RETURNS:
            raise SystemExit(f"{name}: unknown return type {ret}")
        call_args = ", ".join(argument(k, t, i) for i, (k, (t, _)) in enumerate(zip(kinds, params)))
        call = f"{name}({call_args})"
        form = RETURNS[ret]
        if form in ("DOUBLE", "INT"):
            body = f"a.result = static_cast<double>({call});"
        elif form == "POINTER" or form == "TEXT":
            body = f"a.pointerResult = (void*){call};"
        elif form == "STRUCT":
            body = f"a.information = {call};"
        else:
            body = f"{call};"
        names = ", ".join(f'"{p}"' for _, p in params)
        kind_list = ", ".join(f"Kind::{k}" for k in kinds)
        entries.append(f'    {{"{name}", "{family}", Return::{form}, {{{kind_list}}}, '
                       f'[](Arguments& a) {{ {body} }}, {{{names}}}}},')
    if unknown:
        raise SystemExit("arguments of unknown kind (add a rule to generate_export_calls.py):\n  " +
                         "\n  ".join(unknown))
    with open(target, "w") as out:
        out.write("// Generated by tests/exports/generate_export_calls.py from the public header.\n")
        out.write("// One entry per exported function: name, family, return form, argument kinds, caller.\n")
        out.write("\n".join(entries))
        out.write("\n")


if __name__ == "__main__":
    main()
