// The tables that make the five setup screens what they are: their windows,
// frames, rows and buttons.
#include <array>

#include "setup/setup_screen.h"

namespace mantivo {
namespace {

// Every caption and name in the tables goes through here, so text is read as UTF-8.
QString s(const char* text) {
    return QString::fromUtf8(text);
}

// Turns a brace list into a QList and keeps its order, so each table can give its buttons in one
// expression.
QList<SetupButtonLayout> buttons(std::initializer_list<SetupButtonLayout> list) {
    return list;
}

// A Leave button is never bold. On each screen the button to the next screen (1 to 2, 2 to 3, 3 to
// 4, 4 to 5) passes false and every other Leave button passes true, so while a new vehicle is set
// up only the next screen stays open among them.
SetupButtonLayout leave(const char* name, const char* caption, int target, bool off_for_new) {
    return {s(name), s(caption), SetupAction::Leave, target, false, off_for_new};
}

// The same name and caption on every screen that has it; its target is 0 because only Leave
// buttons use target_screen.
SetupButtonLayout help() {
    return {s("cmdhelp1"), s("HELP!"), SetupAction::Help, 0, false, false};
}

// Bold and disabled while a new vehicle is set up, unlike screen 5's Finish button, which keeps
// off_for_new_vehicle false.
SetupButtonLayout save_and_exit() {
    return {s("cmd_save"), s("Save and Exit Setup"), SetupAction::SaveAndExit, 0, true, true};
}

// Screen 1 is the only one with a fixed border, and its items 1 to 5 are exactly the rows of its
// second frame.
SetupScreenLayout phase1() {
    SetupScreenLayout layout;
    layout.screen = 1;
    layout.form_name = s("frmMaint_Setup");
    layout.window_caption = s("Mantivo 2.0 -- Setup");
    layout.width_twips = 9468;
    layout.height_twips = 6336;
    layout.fixed_border = true;
    layout.first_item = 1;
    layout.last_item = 5;
    layout.help_file = s("rout1.txt");

    // The instructions frame carries texts and no rows.
    SetupFrameLayout instructions;
    instructions.caption = s("MAINTENANCE SETUP SCREEN -- INSTRUCTIONS");
    instructions.bold_caption = true;
    instructions.texts = {
        s("To select or deselect service items, click the check box on the left of the service "
          "item. If an item is selected, you may enter a new value in the text box. Press the TAB "
          "key or click the mouse to move forward to the next text box. Note that both month and "
          "mileage increments are required. Do not use commas or decimal points. "),
        s("Example: the default setting for \"Change oil and replace filter\" is every 6 months or "
          "3000 miles; last serviced at 0 miles"),
        s("The maintenance items are categorized starting at basic, routine maintenance items, and "
          "going to more non-routine maintenance items. (Many of these maintenance items will not "
          "be applicable to you, especially if you own a newer car. As always, let your owner's "
          "manual be the final authority!) If a maintenance item is not on the list, you may add "
          "it on the last setup screen."),
    };
    // Only this frame replaces the default date heading; the other screens keep "Last Serviced
    // (Date)".
    SetupFrameLayout items;
    items.caption = s("Phase 1 -- Routine Maintenance Setup");
    items.date_header = s("Last Serviced (Date-mm/dd/yy)");
    // Item 1 gives its mileage interval box a limit of 4 and item 3 one of 5; every other row on
    // the five screens gives 6.
    items.rows = {
        {1, s("Change oil and replace filter"), 4},
        {2, s("Replace timing belt "), 6},
        {3, s("Replace air cleaner element and/or breather filter"), 5},
        {4, s("Replace spark plugs / check timing (tune-up)"), 6},
        {5, s("Replace fuel filter/inspect fuel system"), 6},
    };
    // The frames are stored in this order: instructions first, then the item rows.
    layout.frames = {instructions, items};
    // Targets are screen numbers, not phase numbers: "Go to Phase 4" targets screen 3, and "Go to
    // Phase 6" targets screen 5.
    layout.buttons = buttons({
        leave("cmdcontinue", "Continue to Phase 2  and 3 Maintenance (Routine)", 2, false),
        leave("cmdphase4", "Go to Phase 4 (Fluid Checks) ", 3, true),
        leave("cmd_phase5", "Go to Phase 5 (Non-Routine)", 4, true),
        leave("Command4", "Go to Phase 6 (Add own items)", 5, true),
        help(),
        save_and_exit(),
    });
    return layout;
}

// Screen 2 holds two phases in two frames, whose rows (6 to 9 and 10 to 12) together cover
// first_item 6 to last_item 12.
SetupScreenLayout phases2and3() {
    SetupScreenLayout layout;
    layout.screen = 2;
    layout.form_name = s("frmMaint_Setup2");
    layout.window_caption = s("Mantivo 2.0");
    layout.width_twips = 9492;
    layout.height_twips = 5856;
    layout.first_item = 6;
    layout.last_item = 12;
    layout.help_file = s("rout2.txt");

    SetupFrameLayout phase2;
    phase2.caption = s("Phase 2 - Routine Inspections Setup");
    // Phase 2 spells its or-word "- OR -"; phase 3 keeps the default "-OR-".
    phase2.or_word = s("- OR -");
    phase2.rows = {
        {6, s("Inspect or replace front and rear brakes; Inspect all braking components"), 6},
        {7, s("Inspect steering system and suspension components for wear"), 6},
        {8, s("Inspect entire exhaust system for leaks "), 6},
        {9, s("Inspect and test air conditioning system "), 6},
    };
    SetupFrameLayout phase3;
    phase3.caption = s("Phase 3 -- Other Maintenance Items Setup");
    phase3.rows = {
        {10, s("Check operation of all lights and horn"), 6},
        {11, s("Replace windshield wiper blades"), 6},
        {12, s("Wax/polish exterior, clean interior"), 6},
    };
    layout.frames = {phase2, phase3};
    // Screen 2 has no button back to screen 1; its first button leads on to screen 3.
    layout.buttons = buttons({
        leave("cmd_phase4", "Continue to Phase 4 Maintenance (Fluid Checks)", 3, false),
        leave("cmdphase5", "Go to Phase 5 (Non-Routine)", 4, true),
        leave("cmd_phase6", "Go to Phase 6 (Add your own)", 5, true),
        help(),
        save_and_exit(),
    });
    return layout;
}

// Screen 3 has a single frame with six rows, items 13 to 18, and the lowest window of the five.
SetupScreenLayout phase4() {
    SetupScreenLayout layout;
    layout.screen = 3;
    layout.form_name = s("frmMaint_Setup3");
    layout.window_caption = s("Mantivo 2.0");
    layout.width_twips = 9468;
    layout.height_twips = 4680;
    layout.first_item = 13;
    layout.last_item = 18;
    layout.help_file = s("rout4.txt");

    SetupFrameLayout frame;
    frame.caption = s("Phase 4 - Fluid Level Checks");
    frame.rows = {
        {13, s("Check wiper/washer fluid level every"), 6},
        {14, s("Check power steering fluid level every"), 6},
        {15, s("Check oil level every"), 6},
        {16, s("Check antifreeze/coolant level every"), 6},
        {17, s("Check transmission/differential fluid level every"), 6},
        {18, s("Check brake/clutch fluid level every"), 6},
    };
    layout.frames = {frame};
    layout.buttons = buttons({
        leave("cmd_phase5", "Continue to Phase 5 Maintenance (Non-Routine)", 4, false),
        leave("cmd_phase6", "Go to Phase 6 (Add your own)", 5, true),
        help(),
        save_and_exit(),
    });
    return layout;
}

// Twelve rows, items 19 to 30, are spaced 360 apart instead of the default 480.
SetupScreenLayout phase5() {
    SetupScreenLayout layout;
    layout.screen = 4;
    layout.form_name = s("frmMaint_Setup4");
    layout.window_caption = s("Mantivo 2.0");
    layout.width_twips = 9540;
    layout.height_twips = 6312;
    layout.first_item = 19;
    layout.last_item = 30;
    layout.row_twips = 360;
    layout.help_file = s("rout5.txt");

    SetupFrameLayout frame;
    frame.caption = s("Phase 5 - Non Routine Maintenance Setup");
    frame.rows = {
        {19, s("Inspect or replace spark plug wires after every"), 6},
        {20, s("Inspect or replace distributor cap and rotor after every"), 6},
        {21, s("Inspect emission system; replace PCV valve if necessary every"), 6},
        {22, s("Replace oxygen sensor after every "), 6},
        {23, s("Replace transmission fluid and filter every "), 6},
        {24, s("Replace thermostat every"), 6},
        {25, s("Clean and repack front and/or rear wheel bearings every "), 6},
        {26, s("Check/replace drivebelts and hoses every"), 6},
        {27, s("Flush engine cooling system"), 6},
        {28, s("Check C/V boots, steering boots, and all rubber suspension seals every"), 6},
        {29, s("Flush brake fluid every"), 6},
        {30, s("Rotate tires every"), 6},
    };
    layout.frames = {frame};
    layout.buttons = buttons({
        leave("cmd_phase6", "Continue to Phase 6 Maintenance (Add your own)", 5, false),
        help(),
        save_and_exit(),
    });
    return layout;
}

// Screen 5 sets no help file and offers no Help button.
SetupScreenLayout phase6() {
    SetupScreenLayout layout;
    layout.screen = 5;
    layout.form_name = s("frmMaint_Setup5");
    layout.window_caption = s("Mantivo 2.0");
    layout.width_twips = 9516;
    layout.height_twips = 5988;
    layout.first_item = 31;
    layout.last_item = 38;

    SetupFrameLayout frame;
    frame.caption = s("Phase 6 - Add your own maintenance items");
    frame.or_word = s("- OR -");
    // Own-item rows have an empty caption and the default limit of 6, one row for each item from
    // 31 to 38.
    for (int item = 31; item <= 38; ++item) {
        frame.rows.append({item, QString(), 6});
    }
    layout.frames = {frame};
    // A single button: Finish, bold, with target 0, and enabled even while a new vehicle is set
    // up.
    layout.buttons = buttons({
        {s("cmd_save"), s("Finished! Save Settings and Exit Setup"), SetupAction::Finish, 0, true,
         false},
    });
    return layout;
}

}  // namespace

// The array is built once, on the first call, and lives for the whole program, so the returned
// reference stays valid. Entry screen - 1 must hold the layout whose screen field equals screen;
// for example, screen 3 reads entry 2, which is phase4().
const SetupScreenLayout& setup_screen_layout(int screen) {
    static const std::array<SetupScreenLayout, kSetupScreenCount> layouts{
        phase1(), phases2and3(), phase4(), phase5(), phase6()};
    // Checked in every build: a wrong number stops here instead of reading
    // past the table.
    return layouts.at(static_cast<size_t>(screen - 1));
}

}  // namespace mantivo
