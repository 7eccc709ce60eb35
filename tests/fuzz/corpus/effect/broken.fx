float x = {1, 2;
technique T { pass P { CulMode = NONE; } }
