vertexshader V { void main() { if (true) { } }
pixelshader P { }
