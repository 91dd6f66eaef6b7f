import QtQuick

// The full-screen effects: fireworks, and the powder the main window crumbles into. The window
// closes itself when the effect ends.
Item {
    id: overlay

    property string effectMode: ""
    property var powderParticles: []
    property bool effectRunning: false
    property real powderProgress: 0
    property var fireworkRockets: []
    property var fireworkSparks: []
    property double fireworkLastTick: 0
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

    readonly property int fireworksDurationMs: 10000
    readonly property int powderDurationMs: 3200
    readonly property int maxRocketsInFlight: 8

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
            fireworkRockets = []
            fireworkSparks = []
            fireworkLastTick = Date.now()
            Qt.callLater(beginFireworks)
        } else {
            finishTimer.interval = powderDurationMs
            finishTimer.restart()
            powderClock.restart()
        }
    }

    function beginFireworks() {
        if (!effectRunning)
            return
        simulationTimer.start()
        launchTimer.start()
        launchFirework()
        launchFirework()
    }

    function finish() {
        launchTimer.stop()
        simulationTimer.stop()
        powderClock.stop()
        finishTimer.stop()
        effectRunning = false
        if (overlay.Window.window)
            overlay.Window.window.close()
    }

    function launchFirework() {
        if (effectMode !== "fireworks" || !effectRunning)
            return
        const w = width
        const h = height
        const targetX = 80 + Math.random() * Math.max(1, w - 160)
        const targetY = 45 + Math.random() * Math.max(1, 0.58 * h)
        const startX = Math.min(Math.max(targetX + (Math.random() - 0.5) * 180, 20), w - 20)
        fireworkRockets.push({
            startTime: Date.now(),
            duration: 620 + Math.random() * 360,
            x0: startX,
            y0: h + 34,
            x1: targetX,
            y1: targetY,
            colorSet: fireworkPalette[Math.floor(Math.random() * fireworkPalette.length)],
            trail: []
        })
        if (Math.random() > 0.58 && fireworkRockets.length < maxRocketsInFlight)
            Qt.callLater(() => launchFirework())
    }

    function randomPaletteColor() {
        return fireworkPalette[Math.floor(Math.random() * fireworkPalette.length)][0]
    }

    function launchFireworkBurst(x, y, colorSet) {
        const style = Math.random()
        const count = style > 0.72 ? 190 : 132
        const ring = style > 0.55 && style <= 0.72
        const willow = style <= 0.24
        for (let i = 0; i < count; ++i) {
            const angle = ring ? i / count * 2 * Math.PI : Math.random() * 2 * Math.PI
            const spread = ring ? 1 : Math.pow(Math.random(), 0.32)
            const speed = willow ? 155 + spread * 130 : 235 + spread * 210
            const color = Math.random() < 0.22 ? randomPaletteColor() : colorSet[i % 3]
            const life = willow ? 1850 + Math.random() * 600 : 1100 + Math.random() * 650
            const maxLife = willow ? 1850 + Math.random() * 600 : 1100 + Math.random() * 650
            fireworkSparks.push({
                x: x,
                y: y,
                vx: Math.cos(angle) * speed * (0.72 + Math.random() * 0.36),
                vy: Math.sin(angle) * speed * (0.72 + Math.random() * 0.36),
                life: life,
                maxLife: maxLife,
                color: color,
                width: willow ? 1.6 + Math.random() * 1.1 : 1.1 + Math.random() * 1.6,
                gravity: willow ? 120 + Math.random() * 90 : 70 + Math.random() * 80,
                drag: willow ? 0.988 : 0.982,
                trail: [{ x: x, y: y }]
            })
        }
        for (let g = 0; g < 34; ++g) {
            const angle = Math.random() * 2 * Math.PI
            const speed = 45 + Math.random() * 155
            fireworkSparks.push({
                x: x,
                y: y,
                vx: Math.cos(angle) * speed,
                vy: Math.sin(angle) * speed,
                life: 520 + Math.random() * 420,
                maxLife: 680,
                color: "#ffd04a",
                width: 0.9,
                gravity: 115,
                drag: 0.97,
                trail: [{ x: x, y: y }]
            })
        }
    }

    function stepFireworks() {
        const now = Date.now()
        const dt = Math.min(42, Math.max(8, now - fireworkLastTick))
        fireworkLastTick = now

        const flying = []
        for (const rocket of fireworkRockets) {
            const p = Math.min(1, (now - rocket.startTime) / rocket.duration)
            const eased = 1 - Math.pow(1 - p, 3)
            const wobble = Math.sin(5 * Math.PI * p) * 8 * (1 - p)
            rocket.trail.push({
                x: rocket.x0 + (rocket.x1 - rocket.x0) * eased + wobble,
                y: rocket.y0 + (rocket.y1 - rocket.y0) * eased
            })
            if (rocket.trail.length > 12)
                rocket.trail.shift()
            if (p >= 1)
                launchFireworkBurst(rocket.x1, rocket.y1, rocket.colorSet)
            else
                flying.push(rocket)
        }
        fireworkRockets = flying

        const w = width
        const h = height
        const live = []
        for (const spark of fireworkSparks) {
            spark.life -= dt
            if (spark.life <= 0)
                continue
            const drag = Math.pow(spark.drag, dt / 16)
            spark.vx *= drag
            spark.vy = spark.vy * drag + spark.gravity * dt / 1000
            spark.x += spark.vx * dt / 1000
            spark.y += spark.vy * dt / 1000
            spark.trail.push({ x: spark.x, y: spark.y })
            if (spark.trail.length > 14)
                spark.trail.shift()
            if (spark.x > -80 && spark.x < w + 80 && spark.y > -80 && spark.y < h + 100)
                live.push(spark)
        }
        fireworkSparks = live
        canvas.requestPaint()
    }

    function paintFireworks(ctx) {
        ctx.globalCompositeOperation = "lighter"
        ctx.lineCap = "round"
        ctx.lineJoin = "round"
        for (const rocket of fireworkRockets) {
            const trail = rocket.trail
            ctx.strokeStyle = rocket.colorSet[0]
            ctx.lineWidth = 2.2
            for (let t = 1; t < trail.length; ++t) {
                ctx.globalAlpha = t / trail.length * 0.8
                ctx.beginPath()
                ctx.moveTo(trail[t - 1].x, trail[t - 1].y)
                ctx.lineTo(trail[t].x, trail[t].y)
                ctx.stroke()
            }
        }
        for (const spark of fireworkSparks) {
            const fade = Math.max(0, spark.life / spark.maxLife)
            if (fade <= 0)
                continue
            const trail = spark.trail
            ctx.strokeStyle = spark.color
            for (let t = 1; t < trail.length; ++t) {
                ctx.globalAlpha = Math.min(0.95, fade * t / trail.length)
                ctx.lineWidth = spark.width * (0.45 + t / trail.length)
                ctx.beginPath()
                ctx.moveTo(trail[t - 1].x, trail[t - 1].y)
                ctx.lineTo(trail[t].x, trail[t].y)
                ctx.stroke()
            }
            ctx.globalAlpha = Math.min(0.82, fade)
            ctx.fillStyle = spark.color
            ctx.beginPath()
            ctx.arc(spark.x, spark.y, Math.max(0.8, 0.95 * spark.width), 0, 2 * Math.PI)
            ctx.fill()
        }
        ctx.globalCompositeOperation = "source-over"
        ctx.globalAlpha = 1
    }

    function paintPowder(ctx) {
        const particles = powderParticles
        const globalTime = powderProgress * powderDurationMs
        for (let i = 0; i < particles.length; ++i) {
            const particle = particles[i]
            const delay = particleValue(particle, "delay", 0)
            const duration = particleValue(particle, "duration", 1900)
            const local = Math.min(1, Math.max(0, (globalTime - delay) / duration))
            if (local <= 0)
                continue
            const eased = 1 - Math.pow(1 - local, 3)
            const fade = 1 - local
            if (fade <= 0.01)
                continue
            const x = particleValue(particle, "x", 0) + particleValue(particle, "dx", 300) * eased
            // Neighbours sway out of phase.
            const y = particleValue(particle, "y", 0) + particleValue(particle, "dy", -120) * eased
                    + 26 * Math.sin(7 * eased + 0.31 * i)
            const side = Math.max(1.2, particleValue(particle, "size", 3) * (1 - 0.48 * local))
            ctx.globalAlpha = fade
            ctx.fillStyle = particleValue(particle, "color", "#ffffff")
            ctx.fillRect(x - side / 2, y - side / 2, side, side)
        }
        ctx.globalAlpha = 1
    }

    visible: effectRunning

    Canvas {
        id: canvas
        objectName: "effectCanvas"
        anchors.fill: parent
        // Painting runs off the main thread; the simulation stays on it.
        renderStrategy: Canvas.Threaded

        onPaint: {
            const ctx = getContext("2d")
            ctx.clearRect(0, 0, width, height)
            if (overlay.effectMode === "fireworks")
                overlay.paintFireworks(ctx)
            else
                overlay.paintPowder(ctx)
        }
    }

    Timer {
        id: finishTimer
        onTriggered: overlay.finish()
    }

    Timer {
        id: simulationTimer
        interval: 16
        repeat: true
        onTriggered: overlay.stepFireworks()
    }

    Timer {
        id: launchTimer
        interval: 360
        repeat: true
        onTriggered: overlay.launchFirework()
    }

    Timer {
        id: powderClock
        interval: 16
        repeat: true
        onTriggered: {
            overlay.powderProgress = Math.min(1, overlay.powderProgress + 16 / overlay.powderDurationMs)
            canvas.requestPaint()
            if (overlay.powderProgress >= 1)
                stop()
        }
    }
}
