import QtQuick

// Stands in for the detail pane until it is merged: the calls the window makes of it.
Item {
    id: pane

    required property var scene

    function syncDetailTodos(force) {
    }

    function holdsInputAt(point) {
        return false
    }

    function clearInputFocus() {
    }
}
