import QtQuick
import Quillet

// A header button: the shared icon button in the note's colours, with the focus ring round
// its square.
IconTipButton {
    id: button

    required property NoteTheme theme
    // Served as "image://assets/header-<icon>-<tone>".
    required property string icon

    height: 32
    activeFocusOnTab: true
    iconSource: "image://assets/header-" + icon + "-" + theme.iconTone
    hoverColor: theme.hoverFill
    tooltipColor: theme.tooltipColor
    tooltipBorderColor: theme.tooltipBorderColor
    tooltipTextColor: theme.textColor

    FocusRing {
        objectName: "focusRing"
        target: button.square
        color: button.theme.focusColor
        // The ring goes round the hover square but follows the button's focus.
        active: button.activeFocus
    }
}
