import org.deepin.dtk 1.0 as D

// The suggested action of a dialog: white text on the accent, also outside a toolkit window,
// whose palette would otherwise come from the style.
D.Button {
    highlighted: true
    palette.highlight: "#0081ff"
    palette.highlightedText: "#ffffff"
}
