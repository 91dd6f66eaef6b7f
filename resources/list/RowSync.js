.pragma library

// Brings a ListModel of todo rows ({id, text, completed, priority}) in step with `rows`.
// Rows are kept by id: removed, inserted and moved one by one, so the rows that stay keep
// their delegates, editors and focus; roles change only where they differ. Returns true when
// rows were added, removed or moved.
function apply(model, rows) {
    const wanted = new Set(rows.map(row => row.id))
    let changed = false
    for (let i = model.count - 1; i >= 0; --i) {
        if (!wanted.has(model.get(i).id)) {
            model.remove(i)
            changed = true
        }
    }
    for (let i = 0; i < rows.length; ++i) {
        const id = rows[i].id
        if (i < model.count && model.get(i).id === id)
            continue
        changed = true
        const from = indexFrom(model, id, i + 1)
        if (from < 0) {
            model.insert(i, rows[i])
            continue
        }
        // When the row here belongs further down (a ticked todo), it moves, not all the others.
        const leaving = model.get(i).id
        const leavingTo = from === i + 1 ? rows.findIndex(row => row.id === leaving) : -1
        if (leavingTo > i)
            model.move(i, Math.min(model.count - 1, leavingTo), 1)
        else
            model.move(from, i, 1)
    }
    if (model.count > rows.length) {
        model.remove(rows.length, model.count - rows.length)
        changed = true
    }
    for (let i = 0; i < rows.length; ++i) {
        const entry = model.get(i)
        for (const role of ["text", "completed", "priority"]) {
            if (entry[role] !== rows[i][role])
                model.setProperty(i, role, rows[i][role])
        }
    }
    return changed
}

function indexFrom(model, id, from) {
    for (let i = from; i < model.count; ++i) {
        if (model.get(i).id === id)
            return i
    }
    return -1
}
