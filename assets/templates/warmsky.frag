<!-- The warm background shared by the game screen and the launch picture:
     a sunny gradient with soft rays, 320 x 568. Pasted into bgr and launch. -->
  <defs>
    <linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#ffe483"/>
      <stop offset="0.55" stop-color="#ffc85a"/>
      <stop offset="1" stop-color="#ffa845"/>
    </linearGradient>
    <radialGradient id="glow" cx="160" cy="230" r="300" gradientUnits="userSpaceOnUse">
      <stop offset="0" stop-color="#ffffff" stop-opacity="0.45"/>
      <stop offset="1" stop-color="#ffffff" stop-opacity="0"/>
    </radialGradient>
  </defs>
  <rect width="320" height="568" fill="url(#sky)"/>
  <g fill="#ffffff" fill-opacity="0.13">
    <path d="M160 230 L-40 -40 L60 -40 Z"/>
    <path d="M160 230 L140 -40 L230 -40 Z"/>
    <path d="M160 230 L330 -40 L420 40 Z"/>
    <path d="M160 230 L420 230 L420 330 Z"/>
    <path d="M160 230 L380 620 L260 620 Z"/>
    <path d="M160 230 L90 620 L-20 620 Z"/>
    <path d="M160 230 L-80 420 L-80 300 Z"/>
    <path d="M160 230 L-80 110 L-80 30 Z"/>
  </g>
  <rect width="320" height="568" fill="url(#glow)"/>
