"""Publications behind the citation keys of the published-data files.

Each entry: (short citation for model names, full reference). Where the
bibliographic details could not be confirmed the reference says so and names
the key under which the CoolProp fluid file cites the work.
"""

REFERENCES = {
    # Equations of state
    "Lemmon-FPE-2005": ("Lemmon and Ihmels (2005)",
                        "Lemmon, E.W., Ihmels, E.C.: Thermodynamic properties of the butenes. Part II. Short "
                        "fundamental equations of state. Fluid Phase Equilib. 228-229 (2005) 173-187"),
    "Lemmon-JCED-2006": ("Lemmon and Span (2006)",
                         "Lemmon, E.W., Span, R.: Short Fundamental Equations of State for 20 Industrial Fluids. "
                         "J. Chem. Eng. Data 51 (2006) 785-850"),
    "TillnerRoth-DKV-1993": ("Tillner-Roth, Harms-Watzenberg and Baehr (1993)",
                             "Tillner-Roth, R., Harms-Watzenberg, F., Baehr, H.D.: Eine neue Fundamentalgleichung "
                             "fuer Ammoniak. DKV-Tagungsbericht 20 (1993) 167-181"),
    "Tegeler-JPCRD-1999": ("Tegeler, Span and Wagner (1999)",
                           "Tegeler, Ch., Span, R., Wagner, W.: A New Equation of State for Argon Covering the Fluid "
                           "Region for Temperatures From the Melting Line to 700 K at Pressures up to 1000 MPa. "
                           "J. Phys. Chem. Ref. Data 28 (1999) 779-850"),
    "Span-JPCRD-1996": ("Span and Wagner (1996)",
                        "Span, R., Wagner, W.: A New Equation of State for Carbon Dioxide Covering the Fluid Region "
                        "from the Triple-Point Temperature to 1100 K at Pressures up to 800 MPa. J. Phys. Chem. Ref. "
                        "Data 25 (1996) 1509-1596"),
    "Gedanitz-JCED-2015": ("Gedanitz, Davila and Lemmon (2015)",
                           "Gedanitz, H., Davila, M.J., Lemmon, E.W.: Speed of Sound Measurements and a Fundamental "
                           "Equation of State for Cyclopentane. J. Chem. Eng. Data 60 (2015) 1331-1337"),
    "Thol-THESIS-2015": ("Thol (2015)",
                         "Thol, M.: Empirical Multiparameter Equations of State Based on Molecular Simulation and "
                         "Hybrid Data Sets. Dissertation, Ruhr-Universitaet Bochum (2015)"),
    "Thol-FPE-2019-siloxanes": ("Thol et al. (2019)",
                                "Thol, M., Javed, M.A., Baumhoegger, E., Span, R., Vrabec, J.: Thermodynamic "
                                "Properties of Dodecamethylpentasiloxane, Tetradecamethylhexasiloxane, and "
                                "Decamethylcyclopentasiloxane. Ind. Eng. Chem. Res. 58 (2019) 9617-9635"),
    "Richardson-JPCRD-2013": ("Richardson, Leachman and Lemmon (2014)",
                              "Richardson, I.A., Leachman, J.W., Lemmon, E.W.: Fundamental Equation of State for "
                              "Deuterium. J. Phys. Chem. Ref. Data 43 (2014) 013103"),
    "Zhou-JPCRD-2011": ("Zhou, Wu and Lemmon (2011)",
                        "Zhou, Y., Wu, J., Lemmon, E.W.: Thermodynamic Properties of Dimethyl Carbonate. J. Phys. "
                        "Chem. Ref. Data 40 (2011) 043106"),
    "Wu-JPCRD-2011": ("Wu, Zhou and Lemmon (2011)",
                      "Wu, J., Zhou, Y., Lemmon, E.W.: An Equation of State for the Thermodynamic Properties of "
                      "Dimethyl Ether. J. Phys. Chem. Ref. Data 40 (2011) 023104"),
    "Buecker-JPCRD-2006": ("Buecker and Wagner (2006)",
                           "Buecker, D., Wagner, W.: A Reference Equation of State for the Thermodynamic Properties "
                           "of Ethane for Temperatures from the Melting Line to 675 K and Pressures up to 900 MPa. "
                           "J. Phys. Chem. Ref. Data 35 (2006) 205-266"),
    "Buecker-JPCRD-2006B": ("Buecker and Wagner (2006)",
                            "Buecker, D., Wagner, W.: Reference Equations of State for the Thermodynamic Properties "
                            "of Fluid Phase n-Butane and Isobutane. J. Phys. Chem. Ref. Data 35 (2006) 929-1019"),
    "Schroeder-JPCRD-2014": ("Schroeder, Penoncello and Schroeder (2014)",
                             "Schroeder, J.A., Penoncello, S.G., Schroeder, J.S.: A Fundamental Equation of State "
                             "for Ethanol. J. Phys. Chem. Ref. Data 43 (2014) 043102"),
    "Zhou-JPCRD-2012": ("Zhou, Lemmon and Wu (2012)",
                        "Zhou, Y., Lemmon, E.W., Wu, J.: Thermodynamic Properties of o-Xylene, m-Xylene, p-Xylene, "
                        "and Ethylbenzene. J. Phys. Chem. Ref. Data 41 (2012) 023103"),
    "Smukala-JPCRD-2000": ("Smukala, Span and Wagner (2000)",
                           "Smukala, J., Span, R., Wagner, W.: New Equation of State for Ethylene Covering the Fluid "
                           "Region for Temperatures From the Melting Line to 450 K at Pressures up to 300 MPa. "
                           "J. Phys. Chem. Ref. Data 29 (2000) 1053-1121"),
    "Herrig-JPCRD-2019": ("Herrig et al. (2018)",
                          "Herrig, S., Thol, M., Harvey, A.H., Lemmon, E.W.: A Reference Equation of State for Heavy "
                          "Water. J. Phys. Chem. Ref. Data 47 (2018) 043102"),
    "OrtizVega-JPCRD-2019": ("Ortiz-Vega et al.",
                             "Ortiz-Vega, D.O., Hall, K.R., Holste, J.C., Arp, V.D., Harvey, A.H., Lemmon, E.W.: "
                             "equation of state for helium-4 (cited by the CoolProp fluid file as "
                             "OrtizVega-JPCRD-2019; bibliographic details not confirmed)"),
    "Leachman-JPCRD-2009": ("Leachman et al. (2009)",
                            "Leachman, J.W., Jacobsen, R.T, Penoncello, S.G., Lemmon, E.W.: Fundamental Equations of "
                            "State for Parahydrogen, Normal Hydrogen, and Orthohydrogen. J. Phys. Chem. Ref. Data "
                            "38 (2009) 721-748"),
    "Setzmann-JPCRD-1991": ("Setzmann and Wagner (1991)",
                            "Setzmann, U., Wagner, W.: A New Equation of State and Tables of Thermodynamic "
                            "Properties for Methane Covering the Range from the Melting Line to 625 K at Pressures "
                            "up to 1000 MPa. J. Phys. Chem. Ref. Data 20 (1991) 1061-1155"),
    "Huber-EF-2009": ("Huber et al. (2009)",
                      "Huber, M.L., Lemmon, E.W., Kazakov, A., Ott, L.S., Bruno, T.J.: Model for the Thermodynamic "
                      "Properties of a Biodiesel Fuel. Energy Fuels 23 (2009) 3790-3797"),
    "Thol-FPE-2016-MM,Thol-THESIS-2015": ("Thol et al. (2016)",
                                          "Thol, M., Dubberke, F.H., Rutkai, G., Windmann, T., Koester, A., Span, R., "
                                          "Vrabec, J.: Fundamental equation of state correlation for "
                                          "hexamethyldisiloxane based on experimental and molecular simulation data. "
                                          "Fluid Phase Equilib. 418 (2016) 133-151; Thol, M.: Dissertation, "
                                          "Ruhr-Universitaet Bochum (2015)"),
    "Lemmon-EF-2004": ("Lemmon and Huber (2004)",
                       "Lemmon, E.W., Huber, M.L.: Thermodynamic Properties of n-Dodecane. Energy Fuels 18 (2004) "
                       "960-967"),
    "Thol-JPCRD-2019-Neon": ("Thol et al.",
                             "Thol, M. et al.: equation of state for neon (cited by the CoolProp fluid file as "
                             "Thol-JPCRD-2019-Neon; bibliographic details not confirmed)"),
    "Span-JPCRD-2000": ("Span et al. (2000)",
                        "Span, R., Lemmon, E.W., Jacobsen, R.T, Wagner, W., Yokozeki, A.: A Reference Equation of "
                        "State for the Thermodynamic Properties of Nitrogen for Temperatures from 63.151 to 1000 K "
                        "and Pressures to 2200 MPa. J. Phys. Chem. Ref. Data 29 (2000) 1361-1433"),
    "Schmidt-FPE-1985,Stewart-JPCRD-1991": ("Schmidt and Wagner (1985)",
                                            "Schmidt, R., Wagner, W.: A New Form of the Equation of State for Pure "
                                            "Substances and its Application to Oxygen. Fluid Phase Equilib. 19 "
                                            "(1985) 175-200; Stewart, R.B., Jacobsen, R.T, Wagner, W.: "
                                            "Thermodynamic Properties of Oxygen from the Triple Point to 300 K with "
                                            "Pressures to 80 MPa. J. Phys. Chem. Ref. Data 20 (1991) 917-1021"),
    "Lemmon-JCED-2009": ("Lemmon, McLinden and Wagner (2009)",
                         "Lemmon, E.W., McLinden, M.O., Wagner, W.: Thermodynamic Properties of Propane. III. A "
                         "Reference Equation of State for Temperatures from the Melting Line to 650 K and Pressures "
                         "up to 1000 MPa. J. Chem. Eng. Data 54 (2009) 3141-3180"),
    "Lemmon-PROPYLENE-2013": ("Lemmon et al.",
                              "Lemmon, E.W., McLinden, M.O., Overhoff, U., Wagner, W.: reference equation of state "
                              "for propylene (cited by the CoolProp fluid file as Lemmon-PROPYLENE-2013; "
                              "bibliographic details not confirmed)"),
    "Marx-BOOK-1992": ("Marx, Pruss and Wagner (1992)",
                       "Marx, V., Pruss, A., Wagner, W.: Neue Zustandsgleichungen fuer R 12, R 22, R 11 und R 113. "
                       "Fortschr.-Ber. VDI, Reihe 19, Nr. 57, VDI-Verlag, Duesseldorf (1992)"),
    "Akasaka-JPCRD-2022-R1233zdE": ("Akasaka and Lemmon (2022)",
                                    "Akasaka, R., Lemmon, E.W.: An International Standard Formulation for "
                                    "trans-1-Chloro-3,3,3-trifluoroprop-1-ene [R1233zd(E)] Covering Temperatures from "
                                    "the Triple-Point Temperature to 450 K and Pressures up to 100 MPa. J. Phys. Chem. "
                                    "Ref. Data 51 (2022) 023101"),
    "Lemmon-IJT-2022": ("Lemmon and Akasaka (2022)",
                        "Lemmon, E.W., Akasaka, R.: An International Standard Formulation for "
                        "2,3,3,3-Tetrafluoroprop-1-ene (R1234yf) Covering Temperatures from the Triple-Point "
                        "Temperature to 410 K and Pressures up to 100 MPa. Int. J. Thermophys. 43 (2022) 119"),
    "Thol-IJT-2016-R1234zeE": ("Thol and Lemmon (2016)",
                               "Thol, M., Lemmon, E.W.: Equation of State for the Thermodynamic Properties of "
                               "trans-1,3,3,3-Tetrafluoropropene [R-1234ze(E)]. Int. J. Thermophys. 37 (2016) 28"),
    "Akasaka-JCED-2019": ("Akasaka and Lemmon (2019)",
                          "Akasaka, R., Lemmon, E.W.: Fundamental Equations of State for cis-1,3,3,3-"
                          "Tetrafluoropropene [R-1234ze(Z)] and 3,3,3-Trifluoropropene (R-1243zf). J. Chem. Eng. "
                          "Data 64 (2019) 4679-4691"),
    "deVries-ICR-1995": ("de Vries, Tillner-Roth and Baehr (1995)",
                         "de Vries, B., Tillner-Roth, R., Baehr, H.D.: Thermodynamic Properties of HCFC 124. 19th "
                         "International Congress of Refrigeration, The Hague, Proceedings IIIa (1995) 582-589"),
    "McLinden-JCED-2020-R1336mzzZ": ("McLinden and Akasaka (2020)",
                                     "McLinden, M.O., Akasaka, R.: Thermodynamic Properties of cis-1,1,1,4,4,4-"
                                     "Hexafluorobutene [R-1336mzz(Z)]: Vapor Pressure, p-rho-T Behavior, and Speed "
                                     "of Sound Measurements and Equation of State. J. Chem. Eng. Data 65 (2020) "
                                     "4201-4214"),
    "TillnerRoth-JPCRD-1994": ("Tillner-Roth and Baehr (1994)",
                               "Tillner-Roth, R., Baehr, H.D.: An International Standard Formulation for the "
                               "Thermodynamic Properties of 1,1,1,2-Tetrafluoroethane (HFC-134a) for Temperatures "
                               "from 170 K to 455 K and Pressures up to 70 MPa. J. Phys. Chem. Ref. Data 23 (1994) "
                               "657-729"),
    "LemmonJacobsen-JPCRD-2000": ("Lemmon and Jacobsen (2000)",
                                  "Lemmon, E.W., Jacobsen, R.T: An International Standard Formulation for the "
                                  "Thermodynamic Properties of 1,1,1-Trifluoroethane (HFC-143a) for Temperatures "
                                  "from 161 to 450 K and Pressures to 50 MPa. J. Phys. Chem. Ref. Data 29 (2000) "
                                  "521-552"),
    "Wu-IJT-2012": ("Wu and Zhou (2012)",
                    "Wu, J., Zhou, Y.: An Equation of State for Fluoroethane (R161). Int. J. Thermophys. 33 (2012) "
                    "220-234"),
    "Lemmon-JCED-2016-365227": ("Lemmon and Span (2015)",
                                "Lemmon, E.W., Span, R.: Thermodynamic Properties of R-227ea, R-365mfc, R-115, and "
                                "R-13I1. J. Chem. Eng. Data 60 (2015) 3745-3758"),
    "Penoncello-JPCRD-2003": ("Penoncello et al. (2003)",
                              "Penoncello, S.G., Lemmon, E.W., Shan, Z., Jacobsen, R.T: A Fundamental Equation for "
                              "Trifluoromethane (R-23). J. Phys. Chem. Ref. Data 32 (2003) 1473-1499"),
    "Akasaka-JPCRD-2015-R245fa": ("Akasaka, Zhou and Lemmon (2015)",
                                  "Akasaka, R., Zhou, Y., Lemmon, E.W.: A Fundamental Equation of State for "
                                  "1,1,1,3,3-Pentafluoropropane (R-245fa). J. Phys. Chem. Ref. Data 44 (2015) "
                                  "013104"),
    "TillnerRoth-JPCRD-1997": ("Tillner-Roth and Yokozeki (1997)",
                               "Tillner-Roth, R., Yokozeki, A.: An International Standard Equation of State for "
                               "Difluoromethane (R-32) for Temperatures from the Triple Point at 136.34 K to 435 K "
                               "and Pressures up to 70 MPa. J. Phys. Chem. Ref. Data 26 (1997) 1273-1328"),
    "Lemmon-IJT-2003": ("Lemmon (2003)",
                        "Lemmon, E.W.: Pseudo-Pure Fluid Equations of State for the Refrigerant Blends R-410A, "
                        "R-404A, R-507A, and R-407C. Int. J. Thermophys. 24 (2003) 991-1006"),
    "Platzer-BOOK-1990": ("Platzer, Polt and Maurer (1990)",
                          "Platzer, B., Polt, A., Maurer, G.: Thermophysical Properties of Refrigerants. "
                          "Springer-Verlag, Berlin (1990)"),
    "Thol-2012": ("Thol, Lemmon and Span (2012)",
                  "Thol, M., Lemmon, E.W., Span, R.: Equation of state for a refrigerant mixture of R365mfc "
                  "(1,1,1,3,3-pentafluorobutane) and Galden HT 55 (perfluoropolyether). High Temp.-High Press. 41 "
                  "(2012) 81-97"),
    "Guder-JPCRD-2009": ("Guder and Wagner (2009)",
                         "Guder, C., Wagner, W.: A Reference Equation of State for the Thermodynamic Properties of "
                         "Sulfur Hexafluoride (SF6) for Temperatures from the Melting Line to 625 K and Pressures up "
                         "to 150 MPa. J. Phys. Chem. Ref. Data 38 (2009) 33-94"),
    "Wagner-JPCRD-2002": ("Wagner and Pruss (2002), IAPWS-95",
                          "Wagner, W., Pruss, A.: The IAPWS Formulation 1995 for the Thermodynamic Properties of "
                          "Ordinary Water Substance for General and Scientific Use. J. Phys. Chem. Ref. Data 31 "
                          "(2002) 387-535"),
    "Lemmon-JPCRD-2005": ("Lemmon and Jacobsen (2005)",
                          "Lemmon, E.W., Jacobsen, R.T: A New Functional Form and New Fitting Techniques for "
                          "Equations of State with Application to Pentafluoroethane (HFC-125). J. Phys. Chem. Ref. "
                          "Data 34 (2005) 69-108"),
    "Gao-JPCRD-2020": ("Gao et al.",
                       "Gao, K., Wu, J., Bell, I.H., Harvey, A.H., Lemmon, E.W.: reference equation of state for "
                       "ammonia with an associating term (cited by the CoolProp fluid file as Gao-JPCRD-2020; "
                       "bibliographic details not confirmed)"),
    # Surface tension
    "Mulero-JPCRD-2012": ("Mulero, Cachadina and Parra (2012)",
                          "Mulero, A., Cachadina, I., Parra, M.I.: Recommended Correlations for the Surface Tension "
                          "of Common Fluids. J. Phys. Chem. Ref. Data 41 (2012) 043105"),
    "Mulero-JPCRD-2014": ("Mulero and Cachadina (2014)",
                          "Mulero, A., Cachadina, I.: Recommended Correlations for the Surface Tension of Several "
                          "Fluids Included in the REFPROP Program. J. Phys. Chem. Ref. Data 43 (2014) 023104"),
    "Okada-IJT-1999": ("Okada et al. (1999)",
                       "Okada, M., Shibata, T., Sato, Y., Higashi, Y.: Surface Tension of HFC Refrigerant Mixtures. "
                       "Int. J. Thermophys. 20 (1999) 119-127"),
    "Kondou-IJR-2015": ("Kondou et al. (2015)",
                        "Kondou, C., Nagata, R., Nii, N., Koyama, S., Higashi, Y.: Surface tension of low GWP "
                        "refrigerants R1243zf, R1234ze(Z), and R1233zd(E). Int. J. Refrig. 53 (2015) 80-89"),
    "IAPWS-SurfaceTension-1994": ("IAPWS (1994)",
                                  "IAPWS Release on Surface Tension of Heavy Water Substance (1994)"),
    # Melting lines
    "Datchi-PRB-2000": ("Datchi, Loubeyre and LeToullec (2000)",
                        "Datchi, F., Loubeyre, P., LeToullec, R.: Extended and accurate determination of the melting "
                        "curves of argon, helium, ice (H2O), and hydrogen (H2). Phys. Rev. B 61 (2000) 6535-6546"),
    "Reeves-JCP-1964": ("Reeves, Scott and Babb (1964)",
                        "Reeves, L.E., Scott, G.J., Babb, S.E.: Melting Curves of Pressure-Transmitting Fluids. "
                        "J. Chem. Phys. 40 (1964) 3662-3666"),
    "Michels-PHYSICA-1962": ("Michels and Prins (1962)",
                             "Michels, A., Prins, C.: The melting lines of argon, krypton and xenon up to 1500 atm; "
                             "representation of the results by a law of corresponding states. Physica 28 (1962) "
                             "101-116"),
    "Abramson-HPR-2011": ("Abramson (2011)",
                          "Abramson, E.H.: Melting curves of argon and methane. High Pressure Res. 31 (2011) "
                          "549-554"),
    "Bell-NeonMelting-2026": ("Bell",
                              "Bell, I.H.: melting curve of neon (cited by the CoolProp fluid file as "
                              "Bell-NeonMelting-2026; not yet published)"),
    "Younglove-NIST-1982": ("Younglove (1982)",
                            "Younglove, B.A.: Thermophysical Properties of Fluids. I. Argon, Ethylene, "
                            "Parahydrogen, Nitrogen, Nitrogen Trifluoride, and Oxygen. J. Phys. Chem. Ref. Data 11, "
                            "Suppl. 1 (1982)"),
    "IAPWS-Melting-2011": ("IAPWS (2011)",
                           "Wagner, W., Riethmann, T., Feistel, R., Harvey, A.H.: New Equations for the Sublimation "
                           "Pressure and Melting Pressure of H2O Ice Ih. J. Phys. Chem. Ref. Data 40 (2011) 043103; "
                           "IAPWS R14-08(2011)"),
    # Transport
    "Fenghour-JPCRD-1995": ("Fenghour et al. (1995)",
                            "Fenghour, A., Wakeham, W.A., Vesovic, V., Watson, J.T.R., Millat, J., Vogel, E.: The "
                            "Viscosity of Ammonia. J. Phys. Chem. Ref. Data 24 (1995) 1649-1667"),
    "Tufeu-BBPC-1984": ("Tufeu et al. (1984)",
                        "Tufeu, R., Ivanov, D.Y., Garrabos, Y., Le Neindre, B.: Thermal Conductivity of Ammonia in a "
                        "Large Temperature and Pressure Range Including the Critical Region. Ber. Bunsenges. Phys. "
                        "Chem. 88 (1984) 422-427"),
    "Lemmon-IJT-2004": ("Lemmon and Jacobsen (2004)",
                        "Lemmon, E.W., Jacobsen, R.T: Viscosity and Thermal Conductivity Equations for Nitrogen, "
                        "Oxygen, Argon, and Air. Int. J. Thermophys. 25 (2004) 21-69"),
    "Meng-JCED-2012": ("Meng et al. (2012)",
                       "Meng, X., Zhang, J., Wu, J., Liu, Z.: Experimental Measurement and Modeling of the Viscosity "
                       "of Dimethyl Ether. J. Chem. Eng. Data 57 (2012) 988-993"),
    "Kiselev-IECR-2005": ("Kiselev et al. (2005)",
                          "Kiselev, S.B., Ely, J.F., Abdulagatov, I.M., Huber, M.L.: Generalized SAFT-DFT/DMT Model "
                          "for the Thermodynamic, Interfacial, and Transport Properties of Associating Fluids: "
                          "Application for n-Alkanols. Ind. Eng. Chem. Res. 44 (2005) 6916-6927"),
    "Assael-JPCRD-2013-Ethanol": ("Assael et al. (2013)",
                                  "Assael, M.J., Sykioti, E.A., Huber, M.L., Perkins, R.A.: Reference Correlation of "
                                  "the Thermal Conductivity of Ethanol from the Triple Point to 600 K and up to 245 "
                                  "MPa. J. Phys. Chem. Ref. Data 42 (2013) 023102"),
    "Assael-JPCRD-2011-Hydrogen": ("Assael et al. (2011)",
                                   "Assael, M.J., Assael, J.-A.M., Huber, M.L., Perkins, R.A., Takata, Y.: "
                                   "Correlation of the Thermal Conductivity of Normal and Parahydrogen from the "
                                   "Triple Point to 1000 K and up to 100 MPa. J. Phys. Chem. Ref. Data 40 (2011) "
                                   "033101"),
    "Vogel-IJT-2000": ("Vogel, Kuechenmeister and Bich (2000)",
                       "Vogel, E., Kuechenmeister, C., Bich, E.: Viscosity Correlation for Isobutane over Wide "
                       "Ranges of the Fluid Region. Int. J. Thermophys. 21 (2000) 343-356"),
    "Perkins-JCED-2002-Isobutane": ("Perkins (2002)",
                                    "Perkins, R.A.: Measurement and Correlation of the Thermal Conductivity of "
                                    "Isobutane from 114 K to 600 K at Pressures to 70 MPa. J. Chem. Eng. Data 47 "
                                    "(2002) 1272-1279"),
    "Perkins-JCED-2002-nButane": ("Perkins et al. (2002)",
                                  "Perkins, R.A., Ramires, M.L.V., Nieto de Castro, C.A., Cusco, L.: Measurement and "
                                  "Correlation of the Thermal Conductivity of Butane from 135 K to 600 K at "
                                  "Pressures to 70 MPa. J. Chem. Eng. Data 47 (2002) 1263-1271"),
    "Vogel-HTHP-1999": ("Vogel, Kuechenmeister and Bich (1999)",
                        "Vogel, E., Kuechenmeister, C., Bich, E.: Viscosity for n-Butane in the Fluid Region. High "
                        "Temp.-High Press. 31 (1999) 173-186"),
    "Vassiliou-JPCRD-2015-pentanes": ("Vassiliou et al. (2015)",
                                      "Vassiliou, C.-M., Assael, M.J., Huber, M.L., Perkins, R.A.: Reference "
                                      "Correlation of the Thermal Conductivity of Cyclopentane, iso-Pentane, and "
                                      "n-Pentane. J. Phys. Chem. Ref. Data 44 (2015) 033102"),
    "Huber-EF-2004": ("Huber, Laesecke and Perkins (2004)",
                      "Huber, M.L., Laesecke, A., Perkins, R.: Transport Properties of n-Dodecane. Energy Fuels 18 "
                      "(2004) 968-975"),
    "Huber-FPE-2004": ("Huber, Laesecke and Xiang (2004)",
                       "Huber, M.L., Laesecke, A., Xiang, H.W.: Viscosity correlations for minor constituent fluids "
                       "in natural gas: n-octane, n-nonane and n-decane. Fluid Phase Equilib. 224 (2004) 263-270"),
    "Huber-FPE-2005": ("Huber and Perkins (2005)",
                       "Huber, M.L., Perkins, R.A.: Thermal conductivity correlations for minor constituent fluids "
                       "in natural gas: n-octane, n-nonane and n-decane. Fluid Phase Equilib. 227 (2005) 47-55"),
    "Vogel-JPCRD-1998": ("Vogel et al. (1998)",
                         "Vogel, E., Kuechenmeister, C., Bich, E., Laesecke, A.: Reference Correlation of the "
                         "Viscosity of Propane. J. Phys. Chem. Ref. Data 27 (1998) 947-970"),
    "Marsh-JCED-2002": ("Marsh, Perkins and Ramires (2002)",
                        "Marsh, K.N., Perkins, R.A., Ramires, M.L.V.: Measurement and Correlation of the Thermal "
                        "Conductivity of Propane from 86 K to 600 K at Pressures to 70 MPa. J. Chem. Eng. Data 47 "
                        "(2002) 932-940"),
    "Perkins-JCED-2011": ("Perkins and Huber (2011)",
                          "Perkins, R.A., Huber, M.L.: Measurement and Correlation of the Thermal Conductivity of "
                          "2,3,3,3-Tetrafluoroprop-1-ene (R1234yf) and trans-1,3,3,3-Tetrafluoropropene "
                          "(R1234ze(E)). J. Chem. Eng. Data 56 (2011) 4868-4874"),
    "Perkins-JCED-2006": ("Perkins and Huber (2006)",
                          "Perkins, R.A., Huber, M.L.: Measurement and Correlation of the Thermal Conductivity of "
                          "Pentafluoroethane (R125) from 190 K to 512 K at Pressures to 70 MPa. J. Chem. Eng. Data "
                          "51 (2006) 898-904"),
    "Huber-IECR-2003": ("Huber, Laesecke and Perkins (2003)",
                        "Huber, M.L., Laesecke, A., Perkins, R.A.: Model for the Viscosity and Thermal Conductivity "
                        "of Refrigerants, Including a New Correlation for the Viscosity of R134a. Ind. Eng. Chem. "
                        "Res. 42 (2003) 3163-3178"),
    "McLinden-IJR-2000": ("McLinden, Klein and Perkins (2000)",
                          "McLinden, M.O., Klein, S.A., Perkins, R.A.: An extended corresponding states model for "
                          "the thermal conductivity of refrigerants and refrigerant mixtures. Int. J. Refrig. 23 "
                          "(2000) 43-63"),
    "Assael-JPCRD-2012-SF6": ("Assael et al. (2012)",
                              "Assael, M.J., Koini, I.A., Antoniadis, K.D., Huber, M.L., Abdulagatov, I.M., Perkins, "
                              "R.A.: Reference Correlation of the Thermal Conductivity of Sulfur Hexafluoride from "
                              "the Triple Point to 1000 K and up to 150 MPa. J. Phys. Chem. Ref. Data 41 (2012) "
                              "023104"),
    "Assael-JPCRD-2012-Toluene": ("Assael et al. (2012)",
                                  "Assael, M.J., Mylona, S.K., Huber, M.L., Perkins, R.A.: Reference Correlation of "
                                  "the Thermal Conductivity of Toluene from the Triple Point to 1000 K and up to "
                                  "1000 MPa. J. Phys. Chem. Ref. Data 41 (2012) 023101"),
    "Huber-JPCRD-2012": ("Huber et al. (2012), IAPWS 2011",
                         "Huber, M.L., Perkins, R.A., Friend, D.G., Sengers, J.V., Assael, M.J., Metaxa, I.N., "
                         "Miyagawa, K., Hellmann, R., Vogel, E.: New International Formulation for the Thermal "
                         "Conductivity of H2O. J. Phys. Chem. Ref. Data 41 (2012) 033102; IAPWS R15-11"),
    "Huber-JPCRD-2016-CO2": ("Huber et al. (2016)",
                             "Huber, M.L., Sykioti, E.A., Assael, M.J., Perkins, R.A.: Reference Correlation of the "
                             "Thermal Conductivity of Carbon Dioxide from the Triple Point to 1100 K and up to 200 "
                             "MPa. J. Phys. Chem. Ref. Data 45 (2016) 013102"),
    "Friend-JPCRD-1991": ("Friend, Ingham and Ely (1991)",
                          "Friend, D.G., Ingham, H., Ely, J.F.: Thermophysical Properties of Ethane. J. Phys. Chem. "
                          "Ref. Data 20 (1991) 275-347"),
    "Huber-IECR-2006": ("Huber and Laesecke (2006)",
                        "Huber, M.L., Laesecke, A.: Correlation for the Viscosity of Pentafluoroethane (R125) from "
                        "Data in the Literature. Ind. Eng. Chem. Res. 45 (2006) 4447-4453"),
    "Geller-PURDUE-2000": ("Geller (2000)",
                           "Geller, V.Z.: Viscosity of Mixed Refrigerants, R404A, R407C, R410A, and R507A. Proc. "
                           "8th Int. Refrigeration Conference, Purdue University, West Lafayette (2000) 227-233"),
    "Geller-IJT-2001": ("Geller, Nemzer and Cheremnykh (2001)",
                        "Geller, V.Z., Nemzer, B.V., Cheremnykh, U.V.: Thermal Conductivity of the Refrigerant "
                        "Mixtures R404A, R407C, R410A, and R507A. Int. J. Thermophys. 22 (2001) 1035-1043"),
    "Mylona-JPCRD-2014-xylenes": ("Mylona et al. (2014)",
                                  "Mylona, S.K., Antoniadis, K.D., Assael, M.J., Huber, M.L., Perkins, R.A.: "
                                  "Reference Correlations of the Thermal Conductivity of o-Xylene, m-Xylene, "
                                  "p-Xylene, and Ethylbenzene from the Triple Point to 700 K and Moderate Pressures. "
                                  "J. Phys. Chem. Ref. Data 43 (2014) 043104"),
    "Huber-RP912": ("Huber (2013), REFPROP 9.1",
                    "Huber, M.L.: extended corresponding-states viscosity parameters of ethylbenzene, "
                    "REFPROP 9.1 fluid file (NIST, 2013)"),
    "Friend-JPCRD-1989": ("Friend, Ely and Ingham (1989)",
                          "Friend, D.G., Ely, J.F., Ingham, H.: Thermophysical Properties of Methane. J. Phys. "
                          "Chem. Ref. Data 18 (1989) 583-638"),
    # Tools and methods
    "CoolProp": ("Bell et al. (2014)",
                 "Bell, I.H., Wronski, J., Quoilin, S., Lemort, V.: Pure and Pseudo-pure Fluid Thermophysical "
                 "Property Evaluation and the Open-Source Thermophysical Property Library CoolProp. Ind. Eng. Chem. "
                 "Res. 53 (2014) 2498-2508"),
    "Chung-1988": ("Chung et al. (1988)",
                   "Chung, T.-H., Ajlan, M., Lee, L.L., Starling, K.E.: Generalized Multiparameter Correlation for "
                   "Nonpolar and Polar Fluid Transport Properties. Ind. Eng. Chem. Res. 27 (1988) 671-679"),
    "Klein-IJR-1997": ("Klein, McLinden and Laesecke (1997)",
                       "Klein, S.A., McLinden, M.O., Laesecke, A.: An improved extended corresponding states method "
                       "for estimation of viscosity of pure refrigerants and mixtures. Int. J. Refrig. 20 (1997) "
                       "208-217"),
}


def short(key):
    return REFERENCES[key][0]


def full(key):
    return REFERENCES[key][1]
