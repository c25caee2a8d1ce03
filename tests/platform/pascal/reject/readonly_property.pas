begin
  Probe.Name := 'x';
  Probe.Count := 2;
  Print(IntToStr(Probe.Count));
end.
