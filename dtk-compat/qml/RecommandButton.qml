import org.deepin.dtk 1.0 as D

// The suggested action of a dialog.
D.Button {
    highlighted: true
}
