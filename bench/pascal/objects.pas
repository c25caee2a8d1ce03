var SL: TStringList; I, N: Integer;
begin
  SL := TStringList.Create;
  for I := 1 to 1000000 do
    SL.Add(IntToStr(I));
  for I := 1 to 1000000 do begin
    T.Interval := I;
    N := T.Interval;
  end;
  Print(IntToStr(SL.Count) + ' ' + IntToStr(N));
  SL.Free;
end.
