// The object names of the window's controls and of its about panel's, written here alone: the
// window and the panel give them, the layout table places the controls by them, and the tests
// and screen readers find the controls by them. They keep the figure's own terms: frm form,
// txt text box, cbo drop-down list, lbl label, cmd push button, pic picture box, img image,
// shp or Shape a shape. The elements of a control array are named "txtSpeed(0)" to
// "txtSpeed(11)" (ArrayElementName).
#pragma once

namespace figcalc::ui::object_names {

inline constexpr char kWindow[] = "frmFigCalc";

// The option lists, each with the label beside it.
inline constexpr char kFactionList[] = "cboFaction";
inline constexpr char kFactionLabel[] = "Label5";
inline constexpr char kRangeList[] = "cboRange";
inline constexpr char kRangeLabel[] = "Label1";
inline constexpr char kCavalryList[] = "cboCavalry";
inline constexpr char kCavalryLabel[] = "Label4";
inline constexpr char kArrowsList[] = "cboArrows";
inline constexpr char kArrowsLabel[] = "Label3";
inline constexpr char kArcList[] = "cboArc";
inline constexpr char kArcLabel[] = "Label2";

// The dial: the click numbers over its columns (an array), and for each stat row its label,
// its twelve cells (an array) and its special-ability list, under the lists' own label.
inline constexpr char kClickNumbers[] = "Label10";
inline constexpr char kSpeedLabel[] = "Label6";
inline constexpr char kSpeedCells[] = "txtSpeed";
inline constexpr char kSpeedAbilityList[] = "cboSpeedSA";
inline constexpr char kAttackLabel[] = "Label7";
inline constexpr char kAttackCells[] = "txtAttack";
inline constexpr char kAttackAbilityList[] = "cboAttackSA";
inline constexpr char kDefenseLabel[] = "Label8";
inline constexpr char kDefenseCells[] = "txtDefense";
inline constexpr char kDefenseAbilityList[] = "cboDefenseSA";
inline constexpr char kDamageLabel[] = "Label9";
inline constexpr char kDamageCells[] = "txtDamage";
inline constexpr char kDamageAbilityList[] = "cboDamageSA";
inline constexpr char kAbilityListsLabel[] = "Label13";

// The cost display: its yellow box, its heading and the cost.
inline constexpr char kCostBox[] = "Shape1";
inline constexpr char kCostHeading[] = "Label11";
inline constexpr char kCost[] = "lblCost";

// The buttons, and the about panel that About shows.
inline constexpr char kClearButton[] = "cmdReset";
inline constexpr char kAboutButton[] = "cmdAbout";
inline constexpr char kAboutPanel[] = "picAbout";

// The about panel's: its border, the program's icon, name and version, the credit in its
// dotted box, the links and the maker's logo.
inline constexpr char kPanelBorder[] = "shpBoarder";
inline constexpr char kProgramIcon[] = "imgIcon";
inline constexpr char kProgramName[] = "lblName";
inline constexpr char kProgramVersion[] = "lblVersion";
inline constexpr char kCreditBox[] = "Shape2";
inline constexpr char kCredit[] = "lblQuillmoss";
inline constexpr char kClanLink[] = "lblStonecairnClan";
inline constexpr char kMakerLogo[] = "imgEmbervale";
inline constexpr char kWebLink[] = "lblWeb";
inline constexpr char kMailLink[] = "lblEmail";

}  // namespace figcalc::ui::object_names
