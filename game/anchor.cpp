// Anchor for the game library; the game code lives in app/, scenes/, treatments/ and studio/.
