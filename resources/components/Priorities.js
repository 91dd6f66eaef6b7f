// The priority rules for the scenes that still call them as functions; every rule lives in
// the C++ PriorityPalette, which the importing scene sees through "import Quillet".

function colorOf(value) {
    return PriorityPalette.colorOf(value)
}

// "gray", "none", "" and unknown values carry no colour of their own.
function hasColor(value) {
    return PriorityPalette.hasColor(value)
}
