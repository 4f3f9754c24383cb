// The picture: the notice over it (what a control did, for a moment), and a smoothed copy of
// it while it is shown smaller than the mode's pixels.

// A notice: a short line at the foot of the picture ("Link copied", "Speed 2x"), for two and a
// half seconds, as the window shows its own, and in the live region for a screen reader. A new
// notice takes the place of one still shown.
var kNoticeMs = 2500;
var noticeBox = document.getElementById('notice');
var noticeTimer = 0;
state.notice = null;       // what the checks read: the last notice, and when it was shown
state.noticeMs = null;
function notice(line) {
  var shown = line.charAt(0).toUpperCase() + line.slice(1);
  noticeBox.textContent = shown;
  noticeBox.hidden = false;
  said.textContent = shown;
  state.notice = shown;
  state.noticeMs = performance.now();
  clearTimeout(noticeTimer);
  noticeTimer = setTimeout(function() { noticeBox.hidden = true; }, kNoticeMs);
}

// The canvas has the mode's pixels and is stretched without smoothing, which keeps them sharp
// when the picture is larger than the mode; smaller, that drops whole rows and columns, and
// with them the essay's thin strokes. So while the picture takes fewer of the display's pixels
// than the mode has, a second canvas of the display's pixels covers it, drawn from the first
// with smoothing (a stroke of one pixel then stays, as a fainter one), as the window mixes its
// pixels below 1x. The canvas itself stays as the program wrote it.
var smooth = document.getElementById('smooth');
var smoothContext = null;
var smoothing = false;     // the smoothed copy is shown
var smoothDue = false;     // it is to be drawn again at the next frame
state.smoothed = false;
function drawSmooth() {
  if (!smoothContext) smoothContext = smooth.getContext('2d', {alpha: false});
  smoothContext.imageSmoothingEnabled = true;
  smoothContext.imageSmoothingQuality = 'high';
  smoothContext.drawImage(canvas, 0, 0, smooth.width, smooth.height);
}
// Whether the picture is now smaller than the mode, and the copy's size if so.
function fitPicture() {
  var r = screen.getBoundingClientRect();
  var ratio = window.devicePixelRatio || 1;
  var w = Math.round(r.width * ratio), h = Math.round(r.height * ratio);
  var on = state.mode !== null && w > 0 && h > 0 && (w < canvas.width || h < canvas.height);
  if (on && (smooth.width !== w || smooth.height !== h)) {
    smooth.width = w;
    smooth.height = h;
    smoothContext = null;
  }
  if (on) drawSmooth();
  if (on !== smoothing) {
    smoothing = state.smoothed = on;
    screen.classList.toggle('smoothed', on);
  }
}
// The program put a new screen into the canvas: the copy follows at the next frame, once
// however many screens came meanwhile.
function pictureChanged() {
  if (!smoothing || smoothDue) return;
  smoothDue = true;
  requestAnimationFrame(function() {
    smoothDue = false;
    if (smoothing) drawSmooth();
  });
}
if (window.ResizeObserver) new ResizeObserver(fitPicture).observe(screen);
