import QtQuick
import Quillet

// The full-screen effects: fireworks, and the powder the main window crumbles into. The window
// closes itself when the effect ends. The timers drive the effect; EffectParticles simulates and
// draws it.
Item {
    id: overlay

    property string effectMode: ""
    property var powderParticles: []
    property bool effectRunning: false
    property real powderProgress: 0
    readonly property alias fireworkRockets: surface.rockets
    readonly property alias fireworkSparks: surface.sparks
    property alias fireworkLastTick: surface.lastTick
    // Three colours each; the first is the rocket's trail.
    readonly property var fireworkPalette: [
        ["#ffb000", "#ff6a00", "#ff2a00"], // gold
        ["#ff2727", "#ff5b2e", "#ff9a26"], // crimson
        ["#ff1f78", "#ff39c8", "#8b35ff"], // rose
        ["#12e861", "#4cff90", "#ffb000"], // emerald
        ["#168fff", "#2ff0ff", "#8b35ff"], // azure
        ["#8b35ff", "#d02cff", "#ff1f78"], // violet
        ["#ff6817", "#ffc02b", "#ff2727"]  // orange
    ]

    // Launches that follow one another on the next turn of the event loop, each its own chain.
    property int pendingLaunches: 0

    readonly property int fireworksDurationMs: 10000
    readonly property int powderDurationMs: 3200

    // A particle's value as the drawing reads it: a missing or null value takes the fallback.
    function particleValue(particle, key, fallback) {
        const value = particle[key]
        return value === undefined || value === null ? fallback : value
    }

    function start(mode, particles) {
        effectMode = mode
        powderParticles = particles ? particles : []
        console.log("effects overlay start", mode, powderParticles.length)
        if (mode === "powder" && powderParticles.length > 0)
            console.log("effects powder first particle", JSON.stringify(powderParticles[0]))
        effectRunning = true
        powderProgress = 0
        if (mode === "fireworks") {
            finishTimer.interval = fireworksDurationMs
            finishTimer.restart()
            surface.clearSky()
            fireworkLastTick = Date.now()
            beginTimer.restart()
        } else {
            finishTimer.interval = powderDurationMs
            finishTimer.restart()
            surface.clockRunning = true
        }
    }

    function beginFireworks() {
        if (!effectRunning)
            return
        surface.clockRunning = true
        launchTimer.start()
        launchFirework()
        launchFirework()
    }

    function finish() {
        launchTimer.stop()
        surface.clockRunning = false
        finishTimer.stop()
        effectRunning = false
        if (overlay.Window.window)
            overlay.Window.window.close()
    }

    function launchFirework() {
        if (effectMode !== "fireworks" || !effectRunning)
            return
        if (surface.launchRocket()) {
            ++pendingLaunches
            relaunchTimer.restart()
        }
    }

    function launchFireworkBurst(x, y, colorSet) {
        surface.burst(x, y, colorSet)
    }

    visible: effectRunning

    EffectParticles {
        id: surface
        objectName: "effectParticles"
        anchors.fill: parent
        mode: overlay.effectMode
        fireworkPalette: overlay.fireworkPalette
        powderParticles: overlay.powderParticles
        powderTime: overlay.powderProgress * overlay.powderDurationMs

        onTick: {
            if (overlay.effectMode === "fireworks") {
                advance()
                return
            }
            overlay.powderProgress = Math.min(1, overlay.powderProgress + 16 / overlay.powderDurationMs)
            if (overlay.powderProgress >= 1)
                clockRunning = false
        }
    }

    Timer {
        id: finishTimer
        objectName: "finishTimer"
        onTriggered: overlay.finish()
    }

    // The first launches come on the next turn of the event loop.
    Timer {
        id: beginTimer
        interval: 0
        onTriggered: overlay.beginFireworks()
    }

    Timer {
        id: relaunchTimer
        interval: 0
        onTriggered: {
            const launches = overlay.pendingLaunches
            overlay.pendingLaunches = 0
            for (let i = 0; i < launches; ++i)
                overlay.launchFirework()
        }
    }

    Timer {
        id: launchTimer
        interval: 360
        repeat: true
        onTriggered: overlay.launchFirework()
    }
}
